/*
 * Keeps each user's database login for one company in the UTILPASSWORD table. The constructor
 * opens a connection of its own, the statements run over it, and the destructor closes it. Its
 * name is fixed, so two objects alive together would share it and the first destroyed would close
 * it for both.
 */
#include "useradmin/company_logins.h"

#include "data/sql.h"

namespace useradmin {

namespace {

const QString kConnection = QStringLiteral("UTILPASSWORD_GERAL");

QSqlDatabase general()
{
    return data::connection(kConnection);
}

} // namespace

CompanyLogins::CompanyLogins(const data::Config &config, const data::Login &generalLogin, int company, bool typed)
    : m_company(company), m_typed(typed)
{
    data::openConnection(config, kConnection, QStringLiteral("VIDAVAVUD"), generalLogin);
}

CompanyLogins::~CompanyLogins()
{
    data::closeConnection(kConnection);
}

// No value means there is no row; a row with an empty password still comes back as a login.
std::optional<data::Login> CompanyLogins::find(const QString &user) const
{
    data::Query q(general(), QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                            "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
    q.bind(QStringLiteral("WUtil"), user).bind(QStringLiteral("WEmpNro"), m_company).exec();
    if (!q.next()) return std::nullopt;
    return data::Login{q.value(0).toString(), q.value(1).toString()};
}

void CompanyLogins::save(const QString &user, const data::Login &login)
{
    // Delete and insert form one transaction, so a user keeps one row per company and a failed
    // insert never reaches the commit.
    data::Transaction t(general());
    remove(user);
    // An empty database user name stores nothing, so saving it just removes the old login.
    if (!login.user.isEmpty())
        data::execute(general(),
                      QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                                     "VALUES (:U, :E, :N, :P)"),
                      {{"U", user}, {"E", m_company}, {"N", login.user}, {"P", login.password}});
    t.commit();
}

void CompanyLogins::remove(const QString &user)
{
    data::execute(general(), QStringLiteral("DELETE FROM UTILPASSWORD WHERE UTIL = :U AND EMPRESA = :E"),
                  {{"U", user}, {"E", m_company}});
}

// Leaves an existing login untouched; otherwise user "ANA" gets the database name "ANA" and an
// empty password.
void CompanyLogins::ensure(const QString &user)
{
    if (!find(user)) save(user, {user, QString()});
}

} // namespace useradmin
