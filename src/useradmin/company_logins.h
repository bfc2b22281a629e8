// The database logins of the chosen company's users (UTILPASSWORD of the general database): with
// them the main program connects the company's databases for the user. On a server backend the
// administrator gives each user's login in the users window; an embedded database file needs
// none, and each user saved there gets a row naming the user, since the main program's sign-in
// needs one. The password is passed to the database only: never shown, never logged.
#pragma once

#include "data/config.h"
#include "data/connections.h"

#include <optional>

namespace useradmin {

class CompanyLogins {
public:
    // Connects the general database with the credential provider's login. Throws
    // data::DatabaseError.
    CompanyLogins(const data::Config &config, const data::Login &generalLogin, int company, bool typed);
    ~CompanyLogins();
    CompanyLogins(const CompanyLogins &) = delete;
    CompanyLogins &operator=(const CompanyLogins &) = delete;

    // Whether the administrator types the logins (server backends).
    bool typed() const { return m_typed; }
    std::optional<data::Login> find(const QString &user) const;
    // The user's login, replacing any; an empty user name removes it. Throws data::DatabaseError.
    void save(const QString &user, const data::Login &login);
    void remove(const QString &user);
    // Embedded databases: the login row a saved user needs, when missing.
    void ensure(const QString &user);

private:
    int m_company;
    bool m_typed;
};

} // namespace useradmin
