// TZEPHTESSFMENUUTIL: the main window of UTILTESSARIL. It reaches the general database with the
// credential provider's login, lets the operator choose a company, connects that company's
// program database, seeds its rights catalogue and opens the users and access-levels windows.
#pragma once

#include "data/config.h"
#include "data/connections.h"
#include "ui/window_life_cycle.h"

#include <QMainWindow>
#include <optional>

class QAction;
class QLabel;
class QToolButton;

namespace useradmin {

class TZEPHTESSFMENUUTIL : public QMainWindow {
    Q_OBJECT
public:
    explicit TZEPHTESSFMENUUTIL(QWidget *parent = nullptr);
    ~TZEPHTESSFMENUUTIL() override;

    // Program-wide values of the run.
    QString application() const { return m_application; }
    int companyNumber() const { return m_companyNumber; }
    QString companyName() const { return m_companyName; }
    QString programAlias() const { return m_programAlias; }
    // A company is in force: chosen, its program database connected and its catalogue seeded.
    bool companyChosen() const { return m_companyChosen; }
    // The program was ended (from the company dialog, or because it could not start).
    bool terminated() const { return m_terminated; }

    void FormActivate();
    // "&A - Mudar de Empresa".
    void MudUtilEmpr();
    // "&B - Utilizadores" / BotUtil and "&C - Acessos" / BotAcessos.
    void BotUtilClick();
    void BotAcessosClick();

private:
    void buildMenu();
    void buildPanel();
    // Closing: the company's program database goes.
    void FormClose();
    bool connectCompany();
    // Started by the launcher: the company and user of this computer's hand-off. False when there
    // is none, and the operator chooses the company.
    bool takeHandOff();
    void showCompany();
    void terminate();

    data::Config m_config;
    std::optional<data::Login> m_generalLogin; // from the credential provider, for the run only
    QString m_loginFailure;
    QString m_application;
    int m_companyNumber = 0;
    QString m_companyName;
    QString m_programAlias;
    bool m_companyChosen = false;
    bool m_choiceCancelled = false;
    bool m_terminated = false;
    bool m_activated = false;

    QLabel *m_Panel_EmpNome = nullptr;
    QToolButton *m_BotUtil = nullptr;
    QToolButton *m_BotAcessos = nullptr;
    QLabel *m_usersLabel = nullptr;
    QLabel *m_accessLabel = nullptr;
    QAction *m_users = nullptr;
    QAction *m_access = nullptr;
    // FormActivate at the first activation, FormClose on closing.
    ui::WindowLifeCycle m_lifeCycle{this};
};

} // namespace useradmin
