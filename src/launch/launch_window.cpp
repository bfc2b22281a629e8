/*
 * Shows the sign-in dialog and carries a sign-in through to the start of the chosen program. The
 * constructor builds the fields and then fills the company list from the launcher. The button or
 * Enter packs the fields into a Request for the launcher's signIn; once that accepts, the starter
 * is run. The dialog closes as accepted only when both succeed, and otherwise stays open for
 * another try.
 */
#include "launch/launch_window.h"

#include "ui/action_button.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "ui/text_input.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace launch {

TTESSLAUNCH::TTESSLAUNCH(Launcher &launcher, Program program, QWidget *parent, Starter starter)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_launcher(launcher), m_starter(std::move(starter))
{
    setObjectName(QStringLiteral("TTESSLAUNCH"));
    setWindowTitle(QStringLiteral("Entrada em Tessaril"));
    ui::paintBackground(this, ui::kWindowColour);
    // The fields must exist before fillCompanies adds to the company box and before the focus is
    // set.
    buildWindow(program);
    fillCompanies();
    // With a company already selected, typing can start at the user name. When the list is empty,
    // the focus is left to Qt.
    if (m_Combo_Empresa->count() > 0) m_Edit_Utilizador->setFocus();
}

void TTESSLAUNCH::buildWindow(Program program)
{
    auto *fields = new QWidget(this);
    auto *form = new QGridLayout(fields);
    form->setColumnStretch(1, 1);
    // Appends one captioned row. The row number is read before anything is added, so the order of
    // the calls below is the order on screen.
    auto add = [&](const QString &caption, QWidget *field) {
        const int row = form->rowCount();
        form->addWidget(ui::makeCaption(caption, row, field), row, 0);
        form->addWidget(field, row, 1);
    };
    m_Combo_Empresa = new QComboBox(fields);
    m_Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    m_Edit_Utilizador = new QLineEdit(fields);
    m_Edit_Utilizador->setObjectName(QStringLiteral("Edit_Utilizador"));
    m_Edit_Utilizador->setMaxLength(10);
    m_Edit_Password = new QLineEdit(fields);
    m_Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    m_Edit_Password->setEchoMode(QLineEdit::Password);
    m_Edit_Password->setMaxLength(15);
    // Passwords are upper-case texts, typed as they are kept.
    m_Edit_Password->setValidator(new ui::UpperCaseValidator(m_Edit_Password));
    // QWidget::setStyle does not take ownership of the style, so the password field is made its
    // parent and deletes it.
    auto *star = new ui::PasswordEchoStyle(u'*');
    star->setParent(m_Edit_Password);
    m_Edit_Password->setStyle(star);
    m_Edit_Data = new QDateEdit(QDate::currentDate(), fields);
    m_Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    m_Edit_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_Edit_Data->setCalendarPopup(true);
    m_Edit_Ano = new QLineEdit(QString::number(QDate::currentDate().year()), fields);
    m_Edit_Ano->setObjectName(QStringLiteral("Edit_Ano"));
    m_Edit_Ano->setMaxLength(4);
    // QLineEdit emits returnPressed only for input its validator accepts, so Enter in this field
    // does nothing while it is empty or holds 0.
    m_Edit_Ano->setValidator(new QIntValidator(1, 9999, m_Edit_Ano));
    m_Edit_Ano->setMaximumWidth(60);
    // The year follows the date until it is typed.
    connect(m_Edit_Data, &QDateEdit::dateChanged, this, [this](QDate d) {
        // setText clears the modified flag, so a year set here goes on following the date. Typing
        // sets the flag, and from then on a change of date leaves the year alone.
        if (!m_Edit_Ano->isModified()) m_Edit_Ano->setText(QString::number(d.year()));
    });
    m_Combo_Programa = new QComboBox(fields);
    m_Combo_Programa->setObjectName(QStringLiteral("Combo_Programa"));
    m_Combo_Programa->addItem(QStringLiteral("TESSARIL - Gestão de Tessaril"), int(Program::Tessaril));
    m_Combo_Programa->addItem(QStringLiteral("UTILTESSARIL - Utilizadores e Acessos"), int(Program::UtilTessaril));
    // The indexes 0 and 1 rely on the order of the two addItem calls above. request() reads the
    // item's data instead, so it does not depend on that order.
    m_Combo_Programa->setCurrentIndex(program == Program::Tessaril ? 0 : 1);

    add(QStringLiteral("Empresa :"), m_Combo_Empresa);
    add(QStringLiteral("Utilizador :"), m_Edit_Utilizador);
    add(QStringLiteral("Palavra Passe :"), m_Edit_Password);
    add(QStringLiteral("Data de Trabalho :"), m_Edit_Data);
    add(QStringLiteral("Ano de Trabalho :"), m_Edit_Ano);
    add(QStringLiteral("Programa :"), m_Combo_Programa);

    m_BotEntrar = ui::actionButton(this, QStringLiteral("BotEntrar"), QStringLiteral("&Entrar"),
                                   QStringLiteral("Entrar no programa"), QStyle::SP_DialogOkButton);
    m_BitTerminar = ui::actionButton(this, QStringLiteral("BitTerminar"), QStringLiteral("&Sair"),
                                     QStringLiteral("Terminar"), QStyle::SP_DialogCloseButton);
    for (QToolButton *b : {m_BotEntrar, m_BitTerminar})
        b->setMinimumWidth(110);
    connect(m_BotEntrar, &QToolButton::clicked, this, &TTESSLAUNCH::BotEntrarClick);
    connect(m_BitTerminar, &QToolButton::clicked, this, &QDialog::reject);
    // Enter in any field signs in.
    for (QLineEdit *e : {m_Edit_Utilizador, m_Edit_Password, m_Edit_Ano})
        connect(e, &QLineEdit::returnPressed, this, &TTESSLAUNCH::BotEntrarClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BotEntrar);
    buttons->addWidget(m_BitTerminar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // Taken last, when the layout holds all its rows and the size hint covers them.
    setFixedHeight(sizeHint().height());
}

// A database error is shown and goes no further, so the window still opens, with the companies
// added before the error, if any.
void TTESSLAUNCH::fillCompanies()
{
    try {
        for (const Company &c : m_launcher.companies())
            m_Combo_Empresa->addItem(QStringLiteral("%1 - %2").arg(c.number).arg(c.name), c.number);
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

// Takes a snapshot of the fields. The user name is trimmed but the password is passed exactly as
// typed. With no company selected, currentData() is invalid and the company becomes 0.
Request TTESSLAUNCH::request() const
{
    Request r;
    r.company = m_Combo_Empresa->currentData().toInt();
    r.user = m_Edit_Utilizador->text().trimmed();
    r.password = m_Edit_Password->text();
    r.year = m_Edit_Ano->text();
    r.date = m_Edit_Data->date();
    r.program = Program(m_Combo_Programa->currentData().toInt());
    return r;
}

// signIn returns a text when it refuses and nothing when it accepts; a database error is a third
// outcome, which leaves the password in place so that the same entry can be tried again.
void TTESSLAUNCH::BotEntrarClick()
{
    std::optional<QString> refused;
    try {
        refused = m_launcher.signIn(request());
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (refused) {
        ui::prompter().beep();
        ui::prompter().message(*refused);
        // Only the password has to be typed again; the other fields keep their values.
        m_Edit_Password->clear();
        m_Edit_Password->setFocus();
        return;
    }
    m_Edit_Password->clear();
    // The password is already cleared here, which does not matter because only the program is
    // taken from this second request.
    const Program program = request().program;
    // The starter returns a text on failure. The sign-in was already accepted by then, so it is
    // withdrawn for the same program before the user is told.
    if (const auto failure = m_starter(program)) {
        try {
            m_launcher.withdraw(program);
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
        // Shown even when withdraw failed too, so the user sees both messages, the database error
        // first.
        ui::prompter().message(*failure);
        return;
    }
    accept();
}

} // namespace launch
