#include "app/sign_in.h"

#include "app/identity.h"
#include "session/session.h"
#include "data/credential_provider.h"
#include "data/errors.h"
#include "data/hand_off.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QThread>

namespace app {

namespace {

QSqlDatabase general()
{
    return data::connection(QLatin1String(data::kGeneral));
}

SignInFailure stop(const QString &message)
{
    return {message, false};
}

// The user's row of the program database, or why it could not be read.
struct StoredUser {
    bool found = false;
    QString password;
    std::optional<data::DatabaseError> readFailure;
};

// A database's completion mark, or why it could not be read.
struct MarkRead {
    bool complete = false;
    std::optional<data::DatabaseError> readFailure;

    // What requireCompleteInstallation does for the database.
    void require(data::schema::Database role, const QString &alias) const
    {
        if (readFailure) throw *readFailure;
        if (!complete) throw data::DatabaseError(data::incompleteDatabaseMessage(role, alias));
    }
};

MarkRead readMark(const QSqlDatabase &db, data::schema::Database role)
{
    MarkRead mark;
    try {
        mark.complete = data::isMarkedComplete(db, role);
    } catch (const data::DatabaseError &e) {
        mark.readFailure = e;
    }
    return mark;
}

StoredUser readUser(const QSqlDatabase &program, const QString &util)
{
    StoredUser user;
    try {
        data::Query q(program, QStringLiteral("SELECT NRO, PASSWOR FROM UTILIZADORES WHERE NRO = :WUtil"));
        q.bind(QStringLiteral("WUtil"), util).exec();
        user.found = q.next();
        if (user.found) user.password = q.value(1).toString();
    } catch (const data::DatabaseError &e) {
        user.readFailure = e;
    }
    return user;
}

// The sign-in's first steps done ahead at the program's start, with the values the sign-in is
// expected to read: the company's three connections, opened with the user's database login, with
// their completion marks, and the password check of the hand-off's password against the user's
// stored value. The sign-in takes the connections over only when it reads the same databases and
// login, and the check only when it reads the same password and stored value itself, so the
// outcome is the one it would have found.
struct CheckAhead {
    data::TDTDATABASE::Aliases aliases;
    data::Login login;
    MarkRead programMark, commercialMark, accountingMark;
    bool connected = false; // the three connections are open, not yet taken over
    QString handedPassword;
    QString stored;
    std::optional<data::PasswordCheck> check;

    bool sameConnections(const data::TDTDATABASE::Aliases &a, const data::Login &l) const
    {
        return connected && aliases.program == a.program && aliases.commercial == a.commercial &&
               aliases.accounting == a.accounting && login.user == l.user && login.password == l.password;
    }
    void disconnect()
    {
        if (connected) data::TDTDATABASE::disconnectAll();
        connected = false;
    }
    ~CheckAhead() { disconnect(); }
};

std::unique_ptr<CheckAhead> &checkAhead()
{
    static std::unique_ptr<CheckAhead> ahead;
    return ahead;
}

// What the sign-in's first steps will read, read ahead on the general connection's thread, the
// company connected and the password check started on it. Nothing is acted on here: whatever is
// missing or fails leaves nothing ahead, and the sign-in finds and reports it at its own step.
std::unique_ptr<CheckAhead> beginCheckAhead(const data::Config &config, const QSqlDatabase &general)
{
    const IdentityValue computer = readIdentityFile(config.computerNameFile(), 30);
    if (computer.status != IdentityValue::Status::Ok) return nullptr;
    data::Query handOff(general, QStringLiteral("SELECT UTIL, EMPNRO, PASSWOR FROM PARAMUTIL "
                                                "WHERE APLICACAO = 'GESTAO DE TESSARIL' AND COMP_NAME = :XCompStr"));
    handOff.bind(QStringLiteral("XCompStr"), computer.value).exec();
    if (!handOff.next()) return nullptr;
    const QString util = handOff.value(0).toString().left(15);
    const int empNro = handOff.value(1).toInt();
    const QString handedPassword = handOff.value(2).toString();
    data::Query company(general,
                        QStringLiteral("SELECT BDESPECIF01, BDFACTURA, BDCONTAB FROM EMPRESAS WHERE EMPNRO = :WEmpNro"));
    company.bind(QStringLiteral("WEmpNro"), empNro).exec();
    if (!company.next()) return nullptr;
    const data::TDTDATABASE::Aliases aliases{company.value(0).toString(), company.value(1).toString(),
                                             company.value(2).toString()};
    if (aliases.program.isEmpty() || aliases.commercial.isEmpty() || aliases.accounting.isEmpty()) return nullptr;
    data::Query login(general, QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                              "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
    login.bind(QStringLiteral("WUtil"), util).bind(QStringLiteral("WEmpNro"), empNro).exec();
    if (!login.next() || login.value(0).toString().isEmpty()) return nullptr;

    // Connections of those names already open belong to a session; they are not replaced.
    for (const char *name : {data::kCommercial, data::kAccounting, data::kProgram})
        if (QSqlDatabase::contains(QLatin1String(name))) return nullptr;
    auto ahead = std::make_unique<CheckAhead>();
    ahead->aliases = aliases;
    ahead->login = {login.value(0).toString(), login.value(1).toString()};
    ahead->handedPassword = handedPassword;
    // The marks are read and the check begun as each connection opens, as the sign-in does; the
    // program database first, as the check waits for the user's row.
    try {
        data::TDTDATABASE::connectAll(config, aliases, ahead->login, [&](const QSqlDatabase &db) {
            using data::schema::Database;
            const QString name = db.connectionName();
            if (name == QLatin1String(data::kCommercial)) {
                ahead->commercialMark = readMark(db, Database::Commercial);
            } else if (name == QLatin1String(data::kAccounting)) {
                ahead->accountingMark = readMark(db, Database::Accounting);
            } else {
                ahead->programMark = readMark(db, Database::Program);
                const StoredUser user = readUser(db, util);
                if (!user.found) return;
                ahead->stored = user.password;
                ahead->check.emplace(handedPassword, user.password);
            }
        }, data::TDTDATABASE::Order::ProgramFirst);
    } catch (const data::DatabaseError &) {
        return nullptr; // none of them stays open
    }
    ahead->connected = true;
    // The sign-in goes on with them on the program's main thread.
    for (const char *name : {data::kCommercial, data::kAccounting, data::kProgram})
        data::handConnectionTo(QLatin1String(name), QCoreApplication::instance()->thread());
    return ahead;
}

// The general connection begun at the program's start.
struct GeneralAhead {
    MarkRead mark;
    std::unique_ptr<CheckAhead> check;
    // Last, so that it is dropped first: its end waits for the worker that fills the others.
    std::unique_ptr<data::ConnectionInProgress> connection;
};

std::unique_ptr<GeneralAhead> &generalAhead()
{
    static std::unique_ptr<GeneralAhead> ahead;
    return ahead;
}

} // namespace

void connectGeneralAhead(const data::Config &config)
{
    auto ahead = std::make_unique<GeneralAhead>();
    GeneralAhead *a = ahead.get();
    a->connection = std::make_unique<data::ConnectionInProgress>(
        config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"),
        [config] { return data::generalLogin(config); }, data::OpenOptions{},
        [a, config](const QSqlDatabase &db) {
            a->mark = readMark(db, data::schema::Database::General);
            if (!a->mark.complete) return;
            try {
                a->check = beginCheckAhead(config, db);
            } catch (const data::DatabaseError &) {
            }
        });
    generalAhead() = std::move(ahead);
}

bool passwordCheckBegunAhead()
{
    return checkAhead() && checkAhead()->check;
}

void disconnectGeneral()
{
    generalAhead().reset();
    checkAhead().reset();
    data::closeConnection(QLatin1String(data::kGeneral));
}

void connectGeneral(const data::Config &config)
{
    if (const std::unique_ptr<GeneralAhead> ahead = std::move(generalAhead())) {
        bool connected = true;
        try {
            ahead->connection->finish();
        } catch (const data::DatabaseError &) {
            connected = false;
        }
        if (connected) {
            checkAhead() = std::move(ahead->check);
            ahead->mark.require(data::schema::Database::General, QStringLiteral("VIDAVAVUD"));
            return;
        }
    }
    const data::Login login = data::generalLogin(config);
    data::openConnection(config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), login);
    data::requireCompleteInstallation({{general(), data::schema::Database::General, QStringLiteral("VIDAVAVUD")}});
}

std::optional<SignInFailure> signIn(const data::Config &config, DataModules &modules,
                                    const std::function<void()> &whileChecking)
{
    session::Session &s = session::current();
    try {
        // The hand-off of this computer; without one every value is empty or zero.
        data::Query handOff(general(),
                            QStringLiteral("SELECT UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                                           "WHERE APLICACAO = 'GESTAO DE TESSARIL' AND COMP_NAME = :XCompStr"));
        handOff.bind(QStringLiteral("XCompStr"), s.WCompName).exec();
        QString util, ano, handedPassword;
        QDateTime date;
        int empNro = 0;
        if (handOff.next()) {
            util = handOff.value(0).toString();
            empNro = handOff.value(1).toInt();
            ano = handOff.value(2).toString();
            date = handOff.value(3).toDateTime();
            handedPassword = handOff.value(4).toString();
        }

        // The company.
        data::Query company(general(), QStringLiteral("SELECT EMPNRO, NOME, BDESPECIF01, BDFACTURA, BDCONTAB "
                                                      "FROM EMPRESAS WHERE EMPNRO = :WEmpNro"));
        company.bind(QStringLiteral("WEmpNro"), empNro).exec();
        if (!company.next()) return stop(QStringLiteral("Empresa Inexistente : %1").arg(empNro));

        // Session values.
        s.WUtil = util.left(15);
        s.WData = date;
        s.WAno = ano.left(4);
        s.WEmpNom = company.value(1).toString();
        s.WEmpNro = company.value(0).toInt();
        s.programAlias = company.value(2).toString();
        s.commercialAlias = company.value(3).toString();
        s.accountingAlias = company.value(4).toString();

        // The company's databases must be named.
        if (s.programAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Específica Inexistente ..."));
        if (s.commercialAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Facturação Inexistente ..."));
        if (s.accountingAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Contabilidade Inexistente ..."));

        // The user's database login for the company.
        data::Query login(general(), QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                                    "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
        login.bind(QStringLiteral("WUtil"), s.WUtil).bind(QStringLiteral("WEmpNro"), s.WEmpNro).exec();
        if (!login.next() || login.value(0).toString().isEmpty())
            return stop(QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"));
        s.WDbLogin = {login.value(0).toString(), login.value(1).toString()};

        // The data modules, which connect the company's databases.
        if (s.dataModules) modules.release();
        s.dataModules = false;
        // As soon as each company database is connected, on the thread that connected it, its
        // completion mark is read; on the program database also the user's row, whose password
        // check, slow by design, then starts at once. What they found is acted on only below, at
        // the steps that check the marks and the user, in their order.
        MarkRead programMark, commercialMark, accountingMark;
        StoredUser user;
        std::optional<data::PasswordCheck> check;
        const std::unique_ptr<CheckAhead> ahead = std::move(checkAhead());
        const auto readProgram = [&](const QSqlDatabase &db) {
            user = readUser(db, s.WUtil);
            if (!user.found) return;
            if (ahead && ahead->check && ahead->handedPassword == handedPassword && ahead->stored == user.password)
                check.emplace(std::move(*ahead->check));
            else
                check.emplace(handedPassword, user.password);
        };
        const data::TDTDATABASE::Aliases aliases{s.programAlias, s.commercialAlias, s.accountingAlias};
        if (ahead && !modules.created() && ahead->sameConnections(aliases, s.WDbLogin)) {
            // Connected ahead: their marks were read as they opened; the user is read now.
            modules.takeOverConnections();
            ahead->connected = false;
            programMark = ahead->programMark;
            commercialMark = ahead->commercialMark;
            accountingMark = ahead->accountingMark;
            readProgram(modules.database->DbTess());
        } else {
            if (ahead) ahead->disconnect();
            modules.connect(config, aliases, s.WDbLogin, [&](const QSqlDatabase &db) {
                using data::schema::Database;
                const QString name = db.connectionName();
                if (name == QLatin1String(data::kCommercial)) {
                    commercialMark = readMark(db, Database::Commercial);
                } else if (name == QLatin1String(data::kAccounting)) {
                    accountingMark = readMark(db, Database::Accounting);
                } else {
                    programMark = readMark(db, Database::Program);
                    readProgram(db);
                }
            });
        }
        modules.createOthers();
        s.dataModules = true;
        using data::schema::Database;
        programMark.require(Database::Program, s.programAlias);
        commercialMark.require(Database::Commercial, s.commercialAlias);
        accountingMark.require(Database::Accounting, s.accountingAlias);
        if (whileChecking) whileChecking();

        // The user and the password.
        if (user.readFailure) throw *user.readFailure;
        if (!user.found) return stop(QStringLiteral("Utilizador Inexistente : %1").arg(s.WUtil).left(40));
        if (!check->passed()) return stop(QStringLiteral("Palavra-passe Inválida"));
        // Verified: the password does not stay in the shared table, and the hand-off serves this
        // start only.
        data::blankHandOffPassword(general(), s.WCompName, data::kTessarilHandOff);
    } catch (const data::DatabaseError &e) {
        return SignInFailure{e.message(), true};
    }
    return std::nullopt;
}

} // namespace app
