// TTESSLAUNCH "Entrada em Tessaril": the launcher's window. The person chooses the company, types
// the user and password, the working year and date, and the program to start; the password is
// checked at once, and only a sign-in that passes writes this computer's hand-off and starts the
// program.
#pragma once

#include "launch/launcher.h"
#include "ui/window_life_cycle.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace launch {

class TTESSLAUNCH : public ui::Dialog {
    Q_OBJECT
public:
    // Starts the chosen program; returns why it could not.
    using Starter = std::function<std::optional<QString>(Program)>;

    TTESSLAUNCH(Launcher &launcher, Program program, QWidget *parent = nullptr, Starter starter = startProgram);

    void BotEntrarClick();

private:
    void buildWindow(Program program);
    void fillCompanies();
    Request request() const;

    Launcher &m_launcher;
    Starter m_starter;
    QComboBox *m_Combo_Empresa = nullptr;
    QLineEdit *m_Edit_Utilizador = nullptr;
    QLineEdit *m_Edit_Password = nullptr;
    QLineEdit *m_Edit_Ano = nullptr;
    QDateEdit *m_Edit_Data = nullptr;
    QComboBox *m_Combo_Programa = nullptr;
    QToolButton *m_BotEntrar = nullptr;
    QToolButton *m_BitTerminar = nullptr;
};

} // namespace launch
