// The connection of UTILTESSARIL to the chosen company's program database, and the login dialog
// it shows when the database's backend asks for a user name and password. What the operator types
// is passed to the connection only: it is neither kept nor written anywhere.
#pragma once

#include "data/config.h"
#include "data/connections.h"

#include <QDialog>

class QLineEdit;

namespace useradmin {

class DatabaseLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatabaseLoginDialog(const QString &alias, QWidget *parent = nullptr);
    data::Login login() const;

private:
    QLineEdit *m_userName;
    QLineEdit *m_password;
};

// Whether connecting the alias needs a database login: the server backends do, an embedded
// database file does not.
bool needsLogin(const data::AliasConfig &alias);

enum class ConnectResult { Connected, Cancelled };

// Opens the program connection (kProgramDatabase) on `alias`, asking for the login through the
// prompter when the backend needs one. Cancelled when the operator closed the login dialog;
// throws data::DatabaseError when the alias is unknown or the database refuses the connection.
ConnectResult connectProgramDatabase(const data::Config &config, const QString &alias, QWidget *parent);
void disconnectProgramDatabase();

} // namespace useradmin
