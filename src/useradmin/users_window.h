// TZEPHTESSFUTIL001 "Abertura e Manutenção de Utilizadores": the users of the main program in the
// chosen company's program database. Browse in the grid, edit in the fields; the row is saved when
// the focus comes back to the grid. The password is stored only in its hashed form.
#pragma once

#include "data/dataset.h"
#include "data/login.h"
#include "ui/grid_save_cycle.h"
#include "ui/window_life_cycle.h"

#include <QHash>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DbEdit;
class DbGrid;
class FocusController;
class FocusMove;
class StatusBar;
} // namespace ui

namespace useradmin {

class CompanyLogins;
class PasswordEdit;

class TZEPHTESSFUTIL001 : public ui::Dialog {
    Q_OBJECT
public:
    explicit TZEPHTESSFUTIL001(QWidget *parent = nullptr);
    ~TZEPHTESSFUTIL001() override;

    data::Dataset &users() { return m_UTILIZADORES; }
    bool inserting() const { return m_inserting; }
    // The users' database logins for the company, kept by the caller while the window lives;
    // their fields are shown when the administrator types them (server backends).
    void setCompanyLogins(CompanyLogins *logins);

    // At the first show.
    void FormActivate();
    void BotInserirClick();
    void BotCancelarClick();
    void BotDeleteClick();
    void BitTerminarClick();

private:
    // Every way of closing the window asks FormCloseQuery, then runs FormClose once.
    bool FormCloseQuery();
    void FormClose();
    void buildWindow();
    QLabel *addField(const QString &caption, QWidget *edit);
    ui::DbEdit *boundEdit(const char *name, const char *field);

    void DBGrid1Enter();
    void DBGrid1Exit(ui::FocusMove &move);
    void Edit_UtilNroExit(ui::FocusMove &move);
    void Edit_PasswordExit(ui::FocusMove &move);
    void Edit_SupUtilExit(ui::FocusMove &move);
    void Edit_UpgradeLicenseExit(ui::FocusMove &move);
    void Edit_UtilNro1Change();

    bool editingRow() const;
    // Hashes a password typed into Edit_Password into the row.
    void takeTypedPassword();
    // The row being saved would have no password.
    bool rowLacksPassword() const;
    void showStoredPassword();
    // The database login of the current user, into its fields.
    void showLogin();
    struct PendingLogin {
        QString code;
        std::optional<data::Login> login; // nothing: the row a user of an embedded database needs
    };
    // The login to store with the row being saved, if any.
    std::optional<PendingLogin> pendingLogin() const;
    void storeLogin(const std::optional<PendingLogin> &pending);
    void reopenUsers();
    void highlight(QWidget *edit, bool on);

    data::Dataset m_UTILIZADORES;
    // No user is found again after a save: the first user becomes current.
    ui::GridSaveCycle m_save{m_UTILIZADORES};
    ui::FocusController *m_focus = nullptr;
    ui::DbGrid *m_DBGrid1 = nullptr;
    QLineEdit *m_Edit_UtilNro = nullptr;
    ui::DbEdit *m_Edit_UtilNro1 = nullptr;
    ui::DbEdit *m_Edit_Nome = nullptr;
    PasswordEdit *m_Edit_Password = nullptr;
    ui::DbEdit *m_Edit_SupUtil = nullptr;
    ui::DbEdit *m_Edit_UpgradeLicense = nullptr;
    QLineEdit *m_Edit_BdUserName = nullptr;
    PasswordEdit *m_Edit_BdPassword = nullptr;
    CompanyLogins *m_logins = nullptr;
    QString m_storedDbPassword; // kept when the password field is left untouched
    bool m_loginEdited = false;
    QToolButton *m_BotInserir = nullptr;
    QToolButton *m_BotCancelar = nullptr;
    QToolButton *m_BotDelete = nullptr;
    QToolButton *m_BitTerminar = nullptr;
    ui::StatusBar *m_StatusBar = nullptr;
    QWidget *m_fields = nullptr;
    QHash<QWidget *, QLabel *> m_labels;
    bool m_inserting = false;
    bool m_cancelling = false; // the fields' checks stand aside while Cancelar moves the focus
};

} // namespace useradmin
