// Creates an installation: the general database and the three databases of a company on the
// configured backends, with the company, its users and the launcher's hand-off row.
#pragma once

#include "data/config.h"
#include "data/connections.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <optional>

namespace setup {

struct CompanyDefinition {
    int number = 1;
    QString name;
    QString programAlias;    // BDESPECIF01
    QString commercialAlias; // BDFACTURA
    QString accountingAlias; // BDCONTAB
};

struct UserDefinition {
    QString code;
    QString password; // stored hashed
    QString name;
    bool supervisor = false;
    QString dbUser; // the user's database login for the company (UTILPASSWORD)
    QString dbPassword;
    QDateTime opened{}; // DATABERT; the current time when not given
};

struct HandOff {
    QString computer;
    QString user;
    int company = 1;
    QString year;
    QDateTime date;
    QString password;
};

inline const QString kHandOffApplication = QStringLiteral("GESTAO DE TESSARIL");
inline const QString kGeneralAlias = QStringLiteral("VIDAVAVUD");
inline const QString kProgramVersion = QStringLiteral("01.004");

class Installer {
public:
    // `login` is the login setup works with on every database (PostgreSQL, SQL Server): the
    // owner's, never written into the installation.
    Installer(data::Config config, data::Login login);
    ~Installer();

    // Opens (creating where the backend allows) the general database and the company's three
    // databases and creates their missing tables. New SQLite files are readable by their owner
    // only.
    void createDatabases(const CompanyDefinition &company);
    void ensureCompany(const CompanyDefinition &company);
    // The user in the program database, a rights row with every flag "S" for each program, and
    // the user's database login in the general one (none when user.dbUser is empty).
    void ensureUser(const CompanyDefinition &company, const UserDefinition &user);
    void ensureHandOff(const HandOff &handOff);
    // Records the program database as being at the program's version, since its tables were
    // created in their current form.
    void ensureVersion(const CompanyDefinition &company, const QDateTime &date);

    // The company with its first user, one transaction per database: the program database's
    // user, rights and version first, then the general database's company row, the user's
    // database login and the hand-off. A failure leaves no company row without its user, and
    // running it again adds what is missing.
    void install(const CompanyDefinition &company, const std::optional<UserDefinition> &user,
                 const std::optional<HandOff> &handOff, const QDateTime &versionDate);
    // Marks the company's three databases (those of createDatabases) and the general one as
    // finished, the general one last. Called when everything else is written.
    void markComplete(const QDateTime &date);

    QSqlDatabase general() const;
    QSqlDatabase program() const;
    QSqlDatabase commercial() const;
    QSqlDatabase accounting() const;

private:
    void ensureProgramUser(const CompanyDefinition &company, const UserDefinition &user);
    void ensureUserLogin(const CompanyDefinition &company, const UserDefinition &user);

    data::Config m_config;
    data::Login m_login;
};

} // namespace setup
