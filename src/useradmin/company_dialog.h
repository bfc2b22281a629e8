// TZEPHTESSMDUTILEMPR "Seleccione a Empresa": the operator chooses the company whose users and
// rights are kept, from the companies of the general database.
#pragma once

#include "data/config.h"
#include "data/connections.h"
#include "data/dataset.h"
#include "ui/window_life_cycle.h"

class QToolButton;

namespace ui {
class DbGrid;
}

namespace useradmin {

struct CompanyChoice {
    int number = 0;
    QString name;
    QString programAlias; // BDESPECIF01
};

class TZEPHTESSMDUTILEMPR : public ui::Dialog {
    Q_OBJECT
public:
    // Results of the dialog: a company chosen with "&Selec.", the program ended with "&Terminar",
    // or the dialog closed through its close box (no choice).
    enum Result { Closed = QDialog::Rejected, Chosen = QDialog::Accepted, Terminated = 2 };

    TZEPHTESSMDUTILEMPR(const data::Config &config, const data::Login &generalLogin, QWidget *parent = nullptr);
    ~TZEPHTESSMDUTILEMPR() override;

    // Set by "&Terminar": the operator ended the program from the dialog.
    bool choiceCancelled() const { return m_choiceCancelled; }
    CompanyChoice choice() const { return m_choice; }

    // At the first show.
    void FormActivate();
    void BotSelectClick();
    void BitTerminarClick();

private:
    // The company list and the general database are needed only while the dialog is shown.
    void FormClose();

    data::Config m_config;
    data::Login m_login;
    data::Dataset m_EMPRESAS;
    ui::DbGrid *m_DBGrid1 = nullptr;
    CompanyChoice m_choice;
    bool m_choiceCancelled = false;
};

} // namespace useradmin
