/*
 * Asks for a new password twice and stores its hash in the signed-in user's row. The dialog checks
 * each field when the focus leaves it and checks both again on confirmation; checkPass1 keeps the
 * accepted text, against which checkPass2 compares the second field. changePassword shows the
 * dialog and goes to the database only after it was accepted.
 */
#include "app/password_change.h"
#include "ui/action_button.h"

#include "session/session.h"
#include "data/connections.h"
#include "data/dataset.h"
#include "data/password.h"
#include "ui/focus_controller.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "ui/text_input.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Fifteen characters pass and sixteen are refused. The refusal messages contain the number as
// text, so they must change together with it.
constexpr int kMaxLength = 15;

// Setting a style on a widget does not pass ownership, so the caller must keep the style alive as
// long as the field. The validator does belong to the field.
QLineEdit *passwordEdit(QWidget *parent, const char *name, QStyle *style)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setStyle(style);
    e->setValidator(new ui::UpperCaseValidator(e));
    return e;
}

} // namespace

TALTERFPASS::TALTERFPASS(QWidget *parent) : ui::Dialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TALTERFPASS"));
    setWindowTitle(QStringLiteral("Alteração de Palavra Passe"));
    ui::paintBackground(this, ui::kWindowColour);

    // Letters arrive in upper case and each typed character shows as "#".
    auto *style = new ui::PasswordEchoStyle(u'#');
    // The dialog owns the one style that both fields share.
    style->setParent(this);
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("Alteração de Palavra Passe"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 3, Qt::AlignCenter);
    m_Edit_Pass1 = passwordEdit(this, "Edit_Pass1", style);
    m_Label101 = ui::makeCaption(QStringLiteral("Nova Palavra-Passe : "), 0, m_Edit_Pass1);
    m_Edit_Pass2 = passwordEdit(this, "Edit_Pass2", style);
    m_Label102 = ui::makeCaption(QStringLiteral("Confirme : "), 1, m_Edit_Pass2);
    grid->addWidget(m_Label101, 1, 0);
    grid->addWidget(m_Edit_Pass1, 1, 1, 1, 2);
    grid->addWidget(m_Label102, 2, 0);
    grid->addWidget(m_Edit_Pass2, 2, 1, 1, 2);

    m_BitTerminar = ui::actionButton(this, QStringLiteral("BitTerminar"), QStringLiteral("&Confirmar"),
                                     QStringLiteral("Confirmar Alteração"));
    m_BotCancelar = ui::actionButton(this, QStringLiteral("BotCancelar"), QStringLiteral("&Anular"),
                                     QStringLiteral("Cancelar Alteração"));
    grid->addWidget(m_BitTerminar, 3, 1);
    grid->addWidget(m_BotCancelar, 3, 2);
    connect(m_BitTerminar, &QToolButton::clicked, this, &TALTERFPASS::BitTerminarClick);
    connect(m_BotCancelar, &QToolButton::clicked, this, &TALTERFPASS::BotCancelarClick);

    m_focus = new ui::FocusController(this);
    m_focus->onEnter(m_Edit_Pass1, [this] { ui::highlightCaption(m_Label101, true); });
    m_focus->onEnter(m_Edit_Pass2, [this] { ui::highlightCaption(m_Label102, true); });
    // Leaving the first field is refused while its text is invalid, and its caption stays
    // highlighted. During a cancel the check is skipped, so an empty field does not hold the user
    // back.
    m_focus->onExit(m_Edit_Pass1, [this](ui::FocusMove &move) {
        if (!m_cancelling && !checkPass1()) {
            move.stay();
            return;
        }
        ui::highlightCaption(m_Label101, false);
    });
    // Three results are possible: null lets the focus go on, the second field keeps it there, and
    // the first field sends it back because the two texts differ. The caption is reset in the
    // cases where the focus really leaves.
    m_focus->onExit(m_Edit_Pass2, [this](ui::FocusMove &move) {
        const QWidget *back = m_cancelling ? nullptr : checkPass2();
        if (back == m_Edit_Pass2) return move.stay();
        ui::highlightCaption(m_Label102, false);
        if (back) move.redirect(m_Edit_Pass1);
    });
    setTabOrder(m_Edit_Pass1, m_Edit_Pass2);
}

TALTERFPASS::~TALTERFPASS() = default;

void TALTERFPASS::refuse(const QString &message)
{
    ui::prompter().beep();
    ui::prompter().message(message);
}

// Besides checking, it stores the text in m_newPassword, so it must succeed before checkPass2 has
// something to compare with. A refused text leaves the earlier value in place.
bool TALTERFPASS::checkPass1()
{
    const QString text = m_Edit_Pass1->text();
    if (text.isEmpty()) {
        refuse(QStringLiteral("Palavra passe inválida ..."));
        return false;
    }
    if (text.size() > kMaxLength) {
        refuse(QStringLiteral("Excedeu o Nº de caracteres = 15 ..."));
        return false;
    }
    m_newPassword = text;
    return true;
}

// Check 2: null when it passes, otherwise the field the focus goes back to (this one, or the first
// when the confirmation differs).
QLineEdit *TALTERFPASS::checkPass2()
{
    const QString text = m_Edit_Pass2->text();
    if (text.isEmpty()) {
        refuse(QStringLiteral("Palavra passe inválida ..."));
        return m_Edit_Pass2;
    }
    if (text.size() > kMaxLength) {
        refuse(QStringLiteral("Excedeu o Nº de caracteres = 15 ..."));
        return m_Edit_Pass2;
    }
    // Compared with the text stored by checkPass1 and not with the field itself. On a mismatch the
    // user goes back to the first field, since either entry may hold the typing error.
    if (text != m_newPassword) {
        refuse(QStringLiteral("Confirmação <> da nova palavra passe, tente novamente ..."));
        return m_Edit_Pass1;
    }
    return nullptr;
}

// Repeats both checks, because the button can be used before each field has been left. Running
// checkPass1 first also renews m_newPassword, so the comparison uses what the first field holds
// now.
void TALTERFPASS::BitTerminarClick()
{
    if (!checkPass1()) {
        m_focus->moveFocus(m_Edit_Pass1);
        return;
    }
    if (QLineEdit *back = checkPass2()) {
        m_focus->moveFocus(back);
        return;
    }
    accept();
}

void TALTERFPASS::BotCancelarClick()
{
    // Set before reject, so that focus changes caused by closing do not bring up the refusal
    // messages.
    m_cancelling = true;
    reject();
}

namespace app {

// Runs the whole change for the user in the session. Cancelling returns before any dataset is
// opened, and a database error is shown to the user here, not passed on to the caller.
void changePassword(QWidget *owner)
{
    TALTERFPASS dialog(owner);
    if (ui::prompter().showModal(dialog) != QDialog::Accepted) return;
    data::Dataset users(QLatin1String(data::kProgram));
    users.setSql(QStringLiteral("SELECT NRO, PASSWOR, SUPUTIL FROM UTILIZADORES"));
    users.setTable(QStringLiteral("UTILIZADORES"));
    // The row is found by its old NRO and all three columns are written back. That is why the
    // query also reads SUPUTIL, although only PASSWOR changes.
    users.setModifySql(QStringLiteral("UPDATE UTILIZADORES SET NRO = :NRO, PASSWOR = :PASSWOR, SUPUTIL = :SUPUTIL "
                                      "WHERE NRO = :OLD_NRO"));
    users.setInsertSql(
        QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL) VALUES (:NRO, :PASSWOR, :SUPUTIL)"));
    users.setDeleteSql(QStringLiteral("DELETE FROM UTILIZADORES WHERE NRO = :OLD_NRO"));
    try {
        users.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (!users.locate(QStringLiteral("NRO"), {session::current().WUtil})) return;
    try {
        users.edit();
        // Only the hash goes into the row; the typed text stays in the dialog, which ends with
        // this function.
        users.setValue(QStringLiteral("PASSWOR"), data::hashPassword(dialog.newPassword()));
        users.applyUpdates();
    } catch (const data::DatabaseError &e) {
        // The old password stays.
        ui::showDatabaseError(e);
    }
    users.close();
}

} // namespace app
