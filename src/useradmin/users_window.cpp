/*
 * Lets an administrator add, change and delete the users of a company's program database, with the
 * grid as the place where changes are saved. Leaving the grid hands the current row to m_save, the
 * exit steps of the fields check what was typed, and entering the grid again applies the change
 * and reloads the table; closing the window saves too. A new user follows the same path with
 * m_inserting set. The sign-in password and the database login are not bound to the row: the first
 * is hashed into it, the second is stored through CompanyLogins once the row is saved.
 */
#include "useradmin/users_window.h"
#include "ui/action_button.h"

#include "data/connections.h"
#include "data/dataset_model.h"
#include "data/password.h"
#include "data/sql.h"
#include "data/table_dataset.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/focus_controller.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"
#include "ui/text_input.h"
#include "useradmin/admin_common.h"
#include "useradmin/company_logins.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace useradmin {

namespace {

constexpr int kPasswordLength = 15;
constexpr int kDbLoginLength = 25;
// What the password edit shows for a stored password: never the stored value itself.
const QString kStoredMask = QStringLiteral("********");

// Accepts exactly one upper-case letter: "s", an empty text and "SN" all fail. The two edits
// checked with it are set to upper case, so typing "s" there is enough.
bool isYesNo(const QString &value)
{
    return value == u"S" || value == u"N";
}

} // namespace

// The password field: it shows a mask for a stored password; the first key typed replaces the
// mask, so what the edit holds afterwards is only what the operator typed.
class PasswordEdit : public QLineEdit {
public:
    // Sign-in passwords are upper-case texts; database passwords are taken as typed.
    PasswordEdit(QWidget *parent, int maxLength, bool upperCase) : QLineEdit(parent)
    {
        setEchoMode(QLineEdit::Password);
        setMaxLength(maxLength);
        if (upperCase) setValidator(new ui::UpperCaseValidator(this));
        connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
        auto *star = new ui::PasswordEchoStyle(u'*');
        // setStyle() does not take ownership of the style, so the edit is made its parent and
        // deletes it.
        star->setParent(this);
        setStyle(star);
    }
    void showStored(bool stored)
    {
        // setText() does not emit textEdited, so showing the mask never counts as typing. The mask
        // has eight characters whatever the length of the password, so it does not give that
        // length away.
        setText(stored ? kStoredMask : QString());
        m_typed = false;
    }
    bool typed() const { return m_typed; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only keys that would change the text count: a printable character, Backspace, Delete or
        // Paste. Tab and the arrow keys leave the mask in place, so passing through the field
        // keeps the stored password.
        const bool changes = (!event->text().isEmpty() && event->text().at(0).isPrint()) ||
                             event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                             event->matches(QKeySequence::Paste);
        // The mask is cleared before the base class handles the key. With "********" on show,
        // typing A leaves "A", and Backspace leaves an empty field instead of seven asterisks.
        if (!m_typed && changes) {
            clear();
            m_typed = true;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    bool m_typed = false;
};

TZEPHTESSFUTIL001::TZEPHTESSFUTIL001(QWidget *parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_UTILIZADORES(programConnection())
{
    setObjectName(QStringLiteral("TZEPHTESSFUTIL001"));
    setWindowTitle(QStringLiteral("Abertura e Manutenção de Utilizadores"));
    ui::paintBackground(this, ui::kWindowColour);
    m_UTILIZADORES.setObjectName(QStringLiteral("UTILIZADORES"));
    // Every column, ordered by the code; saved by the code as loaded (OLD_NRO).
    data::useTable(m_UTILIZADORES, data::schema::Database::Program, QStringLiteral("UTILIZADORES"),
                   QStringLiteral("NRO"));
    m_focus = new ui::FocusController(this);
    // The entry and exit steps stay off while the window is being built, because they work on an
    // open table. FormActivate turns them on.
    m_focus->setHandlersEnabled(false);
    buildWindow();
    lifeCycle().onShown([this] { FormActivate(); });
    lifeCycle().onCloseQuery([this] { return FormCloseQuery(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

// Members are destroyed before the QWidget base class deletes its children, so without this step
// the bound edits and the grid would for a moment outlive m_UTILIZADORES.
TZEPHTESSFUTIL001::~TZEPHTESSFUTIL001()
{
    // The controls go before the datasets they show.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

ui::DbEdit *TZEPHTESSFUTIL001::boundEdit(const char *name, const char *field)
{
    auto *e = new ui::DbEdit(m_fields);
    e->setObjectName(QLatin1String(name));
    e->bind(&m_UTILIZADORES, QLatin1String(field));
    return e;
}

QLabel *TZEPHTESSFUTIL001::addField(const QString &caption, QWidget *edit)
{
    auto *grid = static_cast<QGridLayout *>(m_fields->layout());
    // An empty QGridLayout already reports one row, so the first field goes to row 1, the second
    // to row 2 and so on. The order of the addField calls is thus the order on the screen.
    const int row = grid->rowCount();
    QLabel *label = ui::makeCaption(caption, row, edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    m_labels.insert(edit, label);
    return label;
}

void TZEPHTESSFUTIL001::buildWindow()
{
    m_fields = new QWidget(this);
    auto *form = new QGridLayout(m_fields);
    form->setColumnStretch(1, 1);

    // Not bound to NRO, unlike the other text fields of the row: a typed code has to pass
    // Edit_UtilNroExit before it reaches the dataset.
    m_Edit_UtilNro = new QLineEdit(m_fields);
    m_Edit_UtilNro->setObjectName(QStringLiteral("Edit_UtilNro"));
    m_Edit_UtilNro->setMaxLength(15);
    m_Edit_Nome = boundEdit("Edit_Nome", "NOM");
    ui::DbEdit *address1 = boundEdit("DBEdit2", "MORADA");
    ui::DbEdit *address2 = boundEdit("DBEdit8", "MORADA1");
    ui::DbEdit *town = boundEdit("DBEdit9", "LOCALIDADE");
    m_Edit_Password = new PasswordEdit(m_fields, kPasswordLength, true);
    m_Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    ui::DbEdit *title = boundEdit("DBEdit5", "TITULO");
    m_Edit_SupUtil = boundEdit("Edit_SupUtil", "SUPUTIL");
    m_Edit_SupUtil->setUpperCase(true);
    ui::DbEdit *phone = boundEdit("DBEdit1", "TELEFONE");
    ui::DbEdit *fax = boundEdit("Edit_FAx", "TELFAX");
    ui::DbEdit *email = boundEdit("Edit_EMail1", "EMAIL1");
    m_Edit_UpgradeLicense = boundEdit("Edit_UpgradeLicense", "UPGRADE_LICENSE");
    m_Edit_UpgradeLicense->setUpperCase(true);
    m_Edit_SupUtil->setMaximumWidth(40);
    m_Edit_UpgradeLicense->setMaximumWidth(40);
    // Exists only for its change event, which mirrors the current row's code.
    m_Edit_UtilNro1 = boundEdit("Edit_UtilNro1", "NRO");
    m_Edit_UtilNro1->setReadOnly(true);
    m_Edit_UtilNro1->setFocusPolicy(Qt::NoFocus);
    m_Edit_UtilNro1->hide();

    addField(QStringLiteral("Utilizador :"), m_Edit_UtilNro);
    addField(QStringLiteral("Nome :"), m_Edit_Nome);
    addField(QStringLiteral("Morada :"), address1);
    addField(QString(), address2);
    addField(QStringLiteral("Localidade :"), town);
    addField(QStringLiteral("Palavra Passe :"), m_Edit_Password);
    addField(QStringLiteral("Título :"), title);
    addField(QStringLiteral("Super Utilizador :"), m_Edit_SupUtil);
    addField(QStringLiteral("Telefone :"), phone);
    addField(QStringLiteral("Fax :"), fax);
    addField(QStringLiteral("Email Utilizador a Notiificar : "), email);
    addField(QStringLiteral("Pode executar Actualizações?"), m_Edit_UpgradeLicense);
    // The user's database login for the company, on server backends (setCompanyLogins).
    m_Edit_BdUserName = new QLineEdit(m_fields);
    m_Edit_BdUserName->setObjectName(QStringLiteral("Edit_BdUserName"));
    m_Edit_BdUserName->setMaxLength(kDbLoginLength);
    m_Edit_BdPassword = new PasswordEdit(m_fields, kDbLoginLength, false);
    m_Edit_BdPassword->setObjectName(QStringLiteral("Edit_BdPassword"));
    connect(m_Edit_BdUserName, &QLineEdit::textEdited, this, [this] { m_loginEdited = true; });
    connect(m_Edit_BdPassword, &QLineEdit::textEdited, this, [this] { m_loginEdited = true; });
    addField(QStringLiteral("Utilizador BD :"), m_Edit_BdUserName);
    addField(QStringLiteral("Palavra Passe BD :"), m_Edit_BdPassword);
    // Hidden together with their captions until setCompanyLogins finds that logins are typed.
    for (QWidget *w : {static_cast<QWidget *>(m_Edit_BdUserName), static_cast<QWidget *>(m_Edit_BdPassword)}) {
        w->hide();
        m_labels.value(w)->hide();
    }
    // The empty row below the last field takes the spare height, which keeps the fields together
    // at the top.
    form->setRowStretch(form->rowCount(), 1);

    m_DBGrid1 = new ui::DbGrid(this);
    m_DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_DBGrid1->addExport();
    auto *model = new data::DatasetModel(&m_UTILIZADORES, m_DBGrid1);
    model->addColumn(QStringLiteral("NRO"), QStringLiteral("Utilizador"));
    model->addColumn(QStringLiteral("TITULO"), QStringLiteral("Título"));
    model->addColumn(QStringLiteral("NOM"), QStringLiteral("Nome do Utilizador"));
    model->addColumn(QStringLiteral("SUPUTIL"), QStringLiteral("Super Util."), {}, Qt::AlignCenter);
    model->addColumn(QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("Exec.Actual.?"), {}, Qt::AlignCenter);
    m_DBGrid1->setModel(model);
    m_DBGrid1->verticalHeader()->hide();
    m_DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first four of the five columns; the last one stretches over what remains.
    const int widths[] = {90, 70, 170, 75};
    for (int c = 0; c < 4; ++c)
        m_DBGrid1->setColumnWidth(c, widths[c]);

    auto button = [this](const char *name, const QString &caption, const QString &hint, QStyle::StandardPixmap icon) {
        QToolButton *b = ui::actionButton(this, QLatin1String(name), caption, hint, icon);
        b->setMinimumWidth(110);
        return b;
    };
    m_BotInserir =
        button("BotInserir", QStringLiteral("&Inserir"), QStringLiteral("Inserir"), QStyle::SP_FileDialogNewFolder);
    m_BotCancelar =
        button("BotCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    m_BotDelete = button("BotDelete", QStringLiteral("&Eliminar"), QStringLiteral("Eliminar"), QStyle::SP_TrashIcon);
    m_BitTerminar =
        button("BitTerminar", QStringLiteral("&Terminar"), QStringLiteral("Terminar"), QStyle::SP_DialogCloseButton);
    connect(m_BotInserir, &QToolButton::clicked, this, &TZEPHTESSFUTIL001::BotInserirClick);
    connect(m_BotCancelar, &QToolButton::clicked, this, &TZEPHTESSFUTIL001::BotCancelarClick);
    connect(m_BotDelete, &QToolButton::clicked, this, &TZEPHTESSFUTIL001::BotDeleteClick);
    connect(m_BitTerminar, &QToolButton::clicked, this, &TZEPHTESSFUTIL001::BitTerminarClick);
    auto *buttons = new QVBoxLayout;
    for (QToolButton *b : {m_BotInserir, m_BotCancelar, m_BotDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_BitTerminar);

    m_StatusBar = new ui::StatusBar(this);
    m_StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *body = new QHBoxLayout;
    body->addWidget(m_fields, 0);
    body->addWidget(m_DBGrid1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(m_StatusBar);
    m_fields->setFixedWidth(400);

    // The fields from top to bottom, then the grid.
    const QList<QWidget *> order{m_Edit_UtilNro,
                                 m_Edit_Nome,
                                 address1,
                                 address2,
                                 town,
                                 m_Edit_Password,
                                 title,
                                 m_Edit_SupUtil,
                                 phone,
                                 fax,
                                 email,
                                 m_Edit_UpgradeLicense,
                                 m_Edit_BdUserName,
                                 m_Edit_BdPassword,
                                 m_DBGrid1};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    m_focus->onEnter(m_DBGrid1, [this] { DBGrid1Enter(); });
    m_focus->onExit(m_DBGrid1, [this](ui::FocusMove &m) { DBGrid1Exit(m); });
    m_focus->onExit(m_Edit_UtilNro, [this](ui::FocusMove &m) { Edit_UtilNroExit(m); });
    m_focus->onExit(m_Edit_Password, [this](ui::FocusMove &m) { Edit_PasswordExit(m); });
    m_focus->onExit(m_Edit_SupUtil, [this](ui::FocusMove &m) { Edit_SupUtilExit(m); });
    m_focus->onExit(m_Edit_UpgradeLicense, [this](ui::FocusMove &m) { Edit_UpgradeLicenseExit(m); });
    connect(m_focus, &ui::FocusController::entered, this, [this](QWidget *w) { highlight(w, true); });
    connect(m_focus, &ui::FocusController::exited, this, [this](QWidget *w) { highlight(w, false); });
    connect(m_Edit_UtilNro1, &QLineEdit::textChanged, this, &TZEPHTESSFUTIL001::Edit_UtilNro1Change);
    connect(&m_UTILIZADORES, &data::Dataset::currentRowChanged, this, &TZEPHTESSFUTIL001::showStoredPassword);
    connect(&m_UTILIZADORES, &data::Dataset::reset, this, &TZEPHTESSFUTIL001::showStoredPassword);
    connect(&m_UTILIZADORES, &data::Dataset::currentRowChanged, this, &TZEPHTESSFUTIL001::showLogin);
    connect(&m_UTILIZADORES, &data::Dataset::reset, this, &TZEPHTESSFUTIL001::showLogin);
    // The switch to Edit must not refresh the password field: takeTypedPassword calls edit() while
    // the typed text is still in the field and reads it afterwards. Any other change of state,
    // such as the end of an edit or a new row, shows what the row holds.
    connect(&m_UTILIZADORES, &data::Dataset::stateChanged, this, [this](data::Dataset::State s) {
        if (s != data::Dataset::State::Edit) showStoredPassword();
    });
    resize(1100, 480);
    setFixedSize(size());
}

// Keeps only the pointer, so the object has to stay alive as long as the window uses it; null
// means that no logins are handled. Call it before the window is shown, since the login of a row
// is read when the row becomes current or the table is reset.
void TZEPHTESSFUTIL001::setCompanyLogins(CompanyLogins *logins)
{
    m_logins = logins;
    const bool typed = logins && logins->typed();
    for (QWidget *w : {static_cast<QWidget *>(m_Edit_BdUserName), static_cast<QWidget *>(m_Edit_BdPassword)}) {
        w->setVisible(typed);
        m_labels.value(w)->setVisible(typed);
    }
}

// Runs for each row that becomes current and forgets what was typed for the previous one. With no
// login found, or when reading it fails, both fields end up empty.
void TZEPHTESSFUTIL001::showLogin()
{
    m_loginEdited = false;
    m_storedDbPassword.clear();
    std::optional<data::Login> login;
    if (m_logins && m_logins->typed() && m_UTILIZADORES.isOpen() && m_UTILIZADORES.currentRow() >= 0) {
        const QString code = m_UTILIZADORES.value(QStringLiteral("NRO")).toString();
        try {
            if (!code.isEmpty()) login = m_logins->find(code);
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    }
    m_Edit_BdUserName->setText(login ? login->user : QString());
    // Kept so that pendingLogin can save a changed user name together with the password the
    // operator left alone; the edit itself holds only the mask.
    if (login) m_storedDbPassword = login->password;
    m_Edit_BdPassword->showStored(login && !login->password.isEmpty());
}

// Collects what has to be stored once the row is saved. It must be called before the save, because
// the row has to be in Edit or Insert and the reload fills the login fields afresh. A result
// without a login means an embedded database, where only the user's row is ensured.
std::optional<TZEPHTESSFUTIL001::PendingLogin> TZEPHTESSFUTIL001::pendingLogin() const
{
    if (!m_logins || !editingRow()) return std::nullopt;
    PendingLogin p{m_UTILIZADORES.value(QStringLiteral("NRO")).toString(), std::nullopt};
    if (p.code.isEmpty()) return std::nullopt;
    if (m_logins->typed()) {
        if (!m_loginEdited) return std::nullopt;
        // If the name is changed from "ana" to "ana2" and the mask is left alone, the result is
        // "ana2" with the stored password. A name of spaces only is trimmed to empty, which on
        // saving removes the login.
        p.login = data::Login{m_Edit_BdUserName->text().trimmed(),
                              m_Edit_BdPassword->typed() ? m_Edit_BdPassword->text() : m_storedDbPassword};
    }
    return p;
}

// Call it only after the user's row was saved, so that no login is stored for a refused user.
// Errors are shown here and not passed on: the saved user stays even if the login fails.
void TZEPHTESSFUTIL001::storeLogin(const std::optional<PendingLogin> &pending)
{
    if (!pending) return;
    try {
        if (pending->login)
            m_logins->save(pending->code, *pending->login);
        else if (!m_logins->typed())
            m_logins->ensure(pending->code);
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Shows what is really stored, after success and after failure, and clears the edited mark.
    showLogin();
}

void TZEPHTESSFUTIL001::highlight(QWidget *edit, bool on)
{
    // Widgets without a caption, such as the grid, also take the focus; the lookup gives null for
    // them.
    if (QLabel *label = m_labels.value(edit)) ui::highlightCaption(label, on);
}

void TZEPHTESSFUTIL001::FormActivate()
{
    m_StatusBar->setPanelText(1, kFooterText);
    try {
        m_UTILIZADORES.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Must come before setFocus() at the end, or the grid's entry step would not run on opening.
    // It is also done when the table failed to open.
    m_focus->setHandlersEnabled(true);
    Edit_UtilNro1Change();
    // The grid's entry step runs when the window shows the focus in it.
    m_DBGrid1->setFocus();
}

// Copies the current row's code into the visible field. While a new user is being entered the copy
// is held back, since it would overwrite the code being typed.
void TZEPHTESSFUTIL001::Edit_UtilNro1Change()
{
    if (!m_inserting) m_Edit_UtilNro->setText(m_Edit_UtilNro1->text());
}

// True while the current row has changes under way, whether it is an existing user or a new one.
bool TZEPHTESSFUTIL001::editingRow() const
{
    const auto s = m_UTILIZADORES.state();
    return s == data::Dataset::State::Edit || s == data::Dataset::State::Insert;
}

void TZEPHTESSFUTIL001::showStoredPassword()
{
    const bool stored = m_UTILIZADORES.isOpen() && m_UTILIZADORES.currentRow() >= 0 &&
                        !m_UTILIZADORES.value(QStringLiteral("PASSWOR")).toString().isEmpty();
    m_Edit_Password->showStored(stored);
}

// Hashes a typed password into the current row. An untouched mask and an empty field change
// nothing, so a stored password is never replaced by the hash of the mask.
void TZEPHTESSFUTIL001::takeTypedPassword()
{
    if (!m_Edit_Password->typed() || m_Edit_Password->text().isEmpty()) return;
    if (!editingRow()) {
        if (m_UTILIZADORES.currentRow() < 0) return;
        // A password may be typed while the row is only being browsed; the dataset needs the row
        // in Edit before a value can be set.
        m_UTILIZADORES.edit();
    }
    m_UTILIZADORES.setValue(QStringLiteral("PASSWOR"), data::hashPassword(m_Edit_Password->text()));
    // Back to the mask with the typed mark cleared, so a second call does not hash the same text
    // again.
    m_Edit_Password->showStored(true);
}

// Only a row in Edit or Insert counts: a stored user with an empty password does not block the
// window as long as nobody edits the row.
bool TZEPHTESSFUTIL001::rowLacksPassword() const
{
    return editingRow() && m_UTILIZADORES.value(QStringLiteral("PASSWOR")).toString().isEmpty();
}

void TZEPHTESSFUTIL001::reopenUsers()
{
    try {
        m_UTILIZADORES.refresh();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Called directly because QLineEdit sends no textChanged when the mirrored code is the same as
    // before, yet the visible field may hold something else.
    Edit_UtilNro1Change();
}

// Entering the grid is the point where an edited or new user is saved. The order matters: the
// password check, the end of the insert, the collection of the typed login, and only then the
// save.
void TZEPHTESSFUTIL001::DBGrid1Enter()
{
    // A user is never saved without a password: back to the password field.
    if (rowLacksPassword()) {
        ui::prompter().beep();
        m_focus->moveFocus(m_Edit_Password);
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_BotDelete, m_BotInserir, m_BitTerminar, m_Edit_UtilNro})
        w->setEnabled(true);
    // Cleared before the reload, otherwise Edit_UtilNro1Change would refuse to show the code of
    // the row that becomes current.
    m_inserting = false;
    // The login typed for the row goes with it, once the row is saved.
    const std::optional<PendingLogin> login = pendingLogin();
    // Also a table that failed to open is read again. A refused change stays in the cache,
    // unsaved, and the code stays as typed; a failed reload has emptied the mirror already.
    if (m_save.applyAndReload()) {
        storeLogin(login);
        Edit_UtilNro1Change();
    }
}

// Leaving the grid starts the work on a row. Deleting, inserting and closing by button are blocked
// until the grid is entered again or, for Insert, the work is cancelled.
void TZEPHTESSFUTIL001::DBGrid1Exit(ui::FocusMove &move)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_BotDelete, m_BotInserir, m_BitTerminar})
        w->setEnabled(false);
    if (m_inserting) return;
    // The code of an existing user cannot be changed.
    m_Edit_UtilNro->setEnabled(false);
    // The code field has just been disabled and cannot take the focus, so a move towards it goes
    // on to the name.
    if (move.to() == m_Edit_UtilNro) move.redirect(m_Edit_Nome);
    m_save.takeCurrentRow();
}

void TZEPHTESSFUTIL001::BotInserirClick()
{
    if (!m_UTILIZADORES.isOpen()) return;
    // Set before append() and before the focus moves: the mirror then leaves the code field alone,
    // and DBGrid1Exit returns early without disabling that field.
    m_inserting = true;
    m_BotInserir->setEnabled(false);
    m_UTILIZADORES.append();
    m_Edit_UtilNro->setEnabled(true);
    m_Edit_UtilNro->clear();
    m_focus->moveFocus(m_Edit_UtilNro);
}

// Checks the code of a new user and puts it in the row along with its first values. For existing
// users, and while cancelling, it does nothing.
void TZEPHTESSFUTIL001::Edit_UtilNroExit(ui::FocusMove &move)
{
    if (!m_inserting || m_cancelling) return;
    m_BotDelete->setEnabled(false);
    // Codes are stored without trailing spaces, so "ANA " is the code "ANA".
    QString code = m_Edit_UtilNro->text();
    // Only spaces at the end are cut: "ANA  " becomes "ANA", a text of spaces becomes empty and is
    // refused below, and a leading space stays part of the code.
    while (code.endsWith(u' '))
        code.chop(1);
    if (code.isEmpty()) {
        ui::prompter().beep();
        move.stay();
        return;
    }
    if (m_UTILIZADORES.findRow(QStringLiteral("NRO"), {code}) >= 0) {
        ui::prompter().beep();
        ui::prompter().message(QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>"));
        // The code belongs to another row, so the new row is dropped and the focus goes to the
        // grid, whose entry step ends the insert.
        m_UTILIZADORES.cancel();
        move.redirect(m_DBGrid1);
        return;
    }
    if (m_UTILIZADORES.state() != data::Dataset::State::Insert) m_UTILIZADORES.append();
    m_UTILIZADORES.setValue(QStringLiteral("NRO"), code);
    m_UTILIZADORES.setValue(QStringLiteral("DATABERT"), QDateTime::currentDateTime());
    m_UTILIZADORES.setValue(QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("N"));
    m_Edit_UpgradeLicense->setText(QStringLiteral("N"));
    move.redirect(m_Edit_Nome);
}

// An empty field holds the focus. The mask is not empty, so a user with a stored password passes,
// and takeTypedPassword then finds nothing typed.
void TZEPHTESSFUTIL001::Edit_PasswordExit(ui::FocusMove &move)
{
    if (m_cancelling) return;
    if (m_Edit_Password->text().isEmpty()) {
        ui::prompter().beep();
        move.stay();
        return;
    }
    takeTypedPassword();
}

// The focus stays until the field holds S or N, so an empty field is refused as well. Only
// cancelling gets past this check.
void TZEPHTESSFUTIL001::Edit_SupUtilExit(ui::FocusMove &move)
{
    if (m_cancelling || isYesNo(m_Edit_SupUtil->text())) return;
    ui::prompter().message(QStringLiteral("DIGITE [S] ou [N]"));
    move.stay();
}

void TZEPHTESSFUTIL001::Edit_UpgradeLicenseExit(ui::FocusMove &move)
{
    if (m_cancelling || isYesNo(m_Edit_UpgradeLicense->text())) return;
    ui::prompter().beep();
    ui::prompter().message(QStringLiteral("Digite [S ... N] ..."));
    move.stay();
}

void TZEPHTESSFUTIL001::BotCancelarClick()
{
    m_BotInserir->setEnabled(true);
    m_inserting = false;
    // The row is cancelled before the focus reaches the grid. Its entry step then finds no row
    // being edited, so it neither asks for a password nor collects a login to store.
    if (editingRow()) m_UTILIZADORES.cancel();
    m_Edit_UtilNro->setEnabled(true);
    Edit_UtilNro1Change();
    // Set only around the focus move: the exit steps of the code, password and yes/no fields would
    // otherwise hold the focus on an unfinished value.
    m_cancelling = true;
    m_focus->moveFocus(m_DBGrid1);
    m_cancelling = false;
}

void TZEPHTESSFUTIL001::BotDeleteClick()
{
    if (!m_UTILIZADORES.isOpen() || m_UTILIZADORES.currentRow() < 0) return;
    if (!ui::prompter().confirm(QStringLiteral("ELIMINAÇÃO !!! Confirma ?"))) return;
    // Read before remove(), after which the current row is no longer this user; the code is still
    // needed for the rows deleted below.
    const QString code = m_UTILIZADORES.value(QStringLiteral("NRO")).toString();
    m_UTILIZADORES.remove();
    try {
        m_UTILIZADORES.applyUpdates();
        // The user's access rows of every application and company go with the user. They are
        // removed once the user's row is gone, so that a refused delete keeps the user's rights.
        try {
            data::execute(data::connection(programConnection()),
                          QStringLiteral("DELETE FROM APLICACAODET WHERE UTIL = :YUtil"), {{"YUtil", code}});
            // So does the user's database login for the company.
            if (m_logins) m_logins->remove(code);
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    } catch (const data::DatabaseError &e) {
        // The reload brings the user back.
        ui::showDatabaseError(e);
    }
    // Done after success and failure alike, so the grid shows what the database holds.
    reopenUsers();
    m_focus->moveFocus(m_DBGrid1);
}

void TZEPHTESSFUTIL001::BitTerminarClick()
{
    close();
}

// Decides whether the window may close. A new row without a code is dropped first, since it would
// otherwise count as a user without a password and keep the window open. A password still in the
// field is taken next, because closing can come before the field's exit step has run.
bool TZEPHTESSFUTIL001::FormCloseQuery()
{
    if (!m_UTILIZADORES.isOpen()) return true;
    // A new row that has no code yet holds nothing to save.
    if (m_UTILIZADORES.state() == data::Dataset::State::Insert &&
        m_UTILIZADORES.value(QStringLiteral("NRO")).toString().isEmpty())
        m_UTILIZADORES.cancel();
    takeTypedPassword();
    if (!rowLacksPassword()) return true;
    // Closing would save a user without a password: the window stays open on the field.
    ui::prompter().beep();
    // The steps are off during this one move, so that neither the exit check of the field being
    // left nor the saving step of the grid interferes with reaching the password field.
    m_focus->setHandlersEnabled(false);
    m_Edit_Password->setFocus();
    m_focus->setHandlersEnabled(true);
    return false;
}

// Saves what is still pending and closes the table. FormCloseQuery has already made sure that an
// edited row has a password.
void TZEPHTESSFUTIL001::FormClose()
{
    if (!m_UTILIZADORES.isOpen()) return;
    m_focus->setHandlersEnabled(false);
    // Collected before applyUpdates() and stored only if that succeeds: an exception skips
    // storeLogin, so a refused user gets no login. The table is still open at that point because
    // storeLogin reads the current row again.
    const std::optional<PendingLogin> login = pendingLogin();
    try {
        m_UTILIZADORES.applyUpdates();
        storeLogin(login);
    } catch (const data::DatabaseError &e) {
        // The window closes all the same.
        ui::showDatabaseError(e);
    }
    m_UTILIZADORES.close();
}

} // namespace useradmin
