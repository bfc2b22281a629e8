/*
 * Opens the program connection on a company's database, asking for a user name and password first
 * when the backend is not SQLite. connectProgramDatabase drops the previous connection, resolves
 * the alias, shows the dialog if needed, then opens the database and checks its installation.
 * Cancelling the dialog is an ordinary result, while failures of the database travel up as
 * exceptions.
 */
#include "useradmin/database_login.h"

#include "data/installation_mark.h"
#include "ui/prompter.h"
#include "useradmin/admin_common.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace useradmin {

DatabaseLoginDialog::DatabaseLoginDialog(const QString &alias, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DatabaseLoginDialog"));
    setWindowTitle(QStringLiteral("Ligação à Base de Dados"));
    auto *form = new QFormLayout;
    auto *database = new QLabel(alias, this);
    database->setObjectName(QStringLiteral("Label_Alias"));
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("Edit_UserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit_Password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Base de Dados : "), database);
    form->addRow(QStringLiteral("Utilizador : "), m_userName);
    form->addRow(QStringLiteral("Palavra Passe : "), m_password);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BotOk"));
    buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BotCancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    // The height can be fixed only now: sizeHint() counts the form and the buttons once they are
    // in the layout. The width stays free to grow from 360.
    setFixedHeight(sizeHint().height());
}

data::Login DatabaseLoginDialog::login() const
{
    // Both texts are returned exactly as typed, so spaces around the user name are kept.
    return {m_userName->text(), m_password->text()};
}

bool needsLogin(const data::AliasConfig &alias)
{
    return alias.backend != data::Backend::SQLite;
}

ConnectResult connectProgramDatabase(const data::Config &config, const QString &alias, QWidget *parent)
{
    // The old connection goes before anything else is tried, so after Cancelled, or after an
    // unknown alias, the previous company's database is no longer connected.
    disconnectProgramDatabase();
    const data::AliasConfig a = config.requireAlias(alias);
    // Stays empty for an SQLite alias, which is opened without asking for anything.
    data::Login login;
    if (needsLogin(a)) {
        DatabaseLoginDialog dialog(a.name, parent);
        if (ui::prompter().showModal(dialog) != QDialog::Accepted) return ConnectResult::Cancelled;
        login = dialog.login();
    }
    const QSqlDatabase program = data::openConnection(config, programConnection(), alias, login);
    data::requireCompleteInstallation({{program, data::schema::Database::Program, a.name}});
    return ConnectResult::Connected;
}

void disconnectProgramDatabase()
{
    data::closeConnection(programConnection());
}

} // namespace useradmin
