/*
 * Signs a named user in without a window, each database supplying what the next connection needs.
 * The general database, reached with the credential file's login, gives the hand-off row, the
 * company's aliases and the user's database login; those open the commercial, accounting and
 * program databases. The password and the rights come last, because both are checked against the
 * program database. A refusal is thrown as SignInError, and the connections are kept by name,
 * which is how signOut finds them.
 */
#include "planning/engine/headless_session.h"

#include "data/credential_file.h"
#include "data/hand_off.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/rights_catalogue.h"
#include "data/sql.h"
#include "session/rights.h"

#include <QFileInfo>

namespace planning {

namespace {

const QString kGeneralAlias = QStringLiteral("VIDAVAVUD");

// The rights program of the requirements window, as the rights catalogue names it.
const QString kPlanningChapter = QStringLiteral("Planeamento");
const QString kPlanningProgram = QStringLiteral("Calculo de Necessidades");

struct HandOff {
    QString user;
    int company = 0;
    QString year;
    QDate date;
};

// The working values of the user's hand-off row: this computer's when there is one, otherwise the
// first by computer. The row's password is not used: the person running the command gives theirs.
HandOff readHandOff(const QSqlDatabase &general, const data::Config &config, const QString &user)
{
    data::Query q(general, QStringLiteral("SELECT COMP_NAME, UTIL, EMPNRO, ANO, DATA FROM PARAMUTIL"
                                          " WHERE APLICACAO = :WAplicacao AND UTIL = :WUtil ORDER BY COMP_NAME"));
    q.bind(QStringLiteral("WAplicacao"), data::kTessarilHandOff).bind(QStringLiteral("WUtil"), user).exec();
    const QString computer = data::thisComputer(config);
    std::optional<HandOff> chosen;
    while (q.next()) {
        // An empty computer name matches no row, so a row with a blank COMP_NAME is not mistaken
        // for this computer's.
        const bool here = !computer.isEmpty() && q.value(0).toString().compare(computer, Qt::CaseInsensitive) == 0;
        // The first row is held as the fallback and only this computer's row may replace it: with
        // rows A, B and C on computer C, A is taken, B skipped, and C replaces A and ends the
        // loop.
        if (chosen && !here) continue;
        chosen = HandOff{q.value(1).toString().left(15), q.value(2).toInt(), q.value(3).toString().left(4),
                         q.value(4).toDateTime().date()};
        if (here) break;
    }
    if (!chosen)
        throw SignInError(QStringLiteral("Não existe passagem de parâmetros para o utilizador %1").arg(user.left(15)));
    return *chosen;
}

// The window's rule for its own flags: only ACEDER "S" lets the user calculate.
void checkPlanningRights(const session::RightsLookup &rights, const QString &user)
{
    const auto row = rights.find(data::kApplication, kPlanningChapter, kPlanningProgram, user);
    // A user without a row in the rights is refused just as one whose ACEDER is not granted.
    if (!row || !session::granted(row->ACEDER))
        throw SignInError(QStringLiteral("O utilizador %1 não tem acesso ao Cálculo de Necessidades").arg(user));
}

} // namespace

data::Login credentialFileLogin(const data::Config &config)
{
    config.requireFile();
    const QString path = config.credentialFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw SignInError(QStringLiteral("Ficheiro de credenciais inexistente: %1").arg(path));
    // One of these bits is enough to refuse the file: mode 0640 fails on the group's read bit,
    // while 0600 passes.
    if (info.permissions() &
        (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
        throw SignInError(
            QStringLiteral("O ficheiro de credenciais %1 não pode ser acessível a outros utilizadores").arg(path));
    const std::optional<data::Login> login = data::readCredentialFile(path);
    if (!login)
        throw SignInError(
            QStringLiteral("O ficheiro de credenciais %1 não indica o utilizador da base de dados geral").arg(path));
    return *login;
}

PlanSession signIn(const data::Config &config, const QString &user, const std::function<QString()> &password)
{
    return signIn(config, user, password, checkPlanningRights);
}

PlanSession signIn(const data::Config &config, const QString &user, const std::function<QString()> &password,
                   const RightsCheck &allowed)
{
    using namespace data;
    const QSqlDatabase general =
        openConnection(config, QLatin1String(kGeneral), kGeneralAlias, credentialFileLogin(config));
    requireCompleteInstallation({{general, schema::Database::General, kGeneralAlias}});
    const HandOff handOff = readHandOff(general, config, user);

    Query company(
        general, QStringLiteral("SELECT NOME, BDESPECIF01, BDFACTURA, BDCONTAB FROM EMPRESAS WHERE EMPNRO = :WEmpNro"));
    company.bind(QStringLiteral("WEmpNro"), handOff.company).exec();
    if (!company.next()) throw SignInError(QStringLiteral("Empresa Inexistente : %1").arg(handOff.company));
    const QString programAlias = company.value(1).toString();
    const QString commercialAlias = company.value(2).toString();
    const QString accountingAlias = company.value(3).toString();
    // The three aliases are checked before any of them is connected, so the message tells which
    // database the company lacks.
    if (programAlias.isEmpty()) throw SignInError(QStringLiteral("Base de Dados Específica Inexistente ..."));
    if (commercialAlias.isEmpty()) throw SignInError(QStringLiteral("Base de Dados Facturação Inexistente ..."));
    if (accountingAlias.isEmpty()) throw SignInError(QStringLiteral("Base de Dados Contabilidade Inexistente ..."));

    Query logins(
        general,
        QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
    // From here on the user is the one read from the hand-off row, cut to 15 characters, not the
    // argument as given.
    logins.bind(QStringLiteral("WUtil"), handOff.user).bind(QStringLiteral("WEmpNro"), handOff.company).exec();
    // The login belongs to the pair of user and company; a missing row and an empty user name get
    // the same refusal.
    if (!logins.next() || logins.value(0).toString().isEmpty())
        throw SignInError(QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"));
    const Login dbLogin{logins.value(0).toString(), logins.value(1).toString()};

    openConnection(config, QLatin1String(kCommercial), commercialAlias, dbLogin,
                   {{{QLatin1String(kProgramToken), programAlias}}, false});
    openConnection(config, QLatin1String(kAccounting), accountingAlias, dbLogin);
    // The program connection is given the general alias for its own token, as the commercial one
    // is given the program alias.
    const QSqlDatabase program = openConnection(config, QLatin1String(kProgram), programAlias, dbLogin,
                                                {{{QLatin1String(kGeneralToken), kGeneralAlias}}, false});
    requireCompleteInstallation(
        {{program, schema::Database::Program, programAlias},
         {connection(QLatin1String(kCommercial)), schema::Database::Commercial, commercialAlias},
         {connection(QLatin1String(kAccounting)), schema::Database::Accounting, accountingAlias}});

    Query users(program, QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = :WUtil"));
    users.bind(QStringLiteral("WUtil"), handOff.user).exec();
    // The prefix takes 25 of the 40 characters, which leaves room for the 15 that a user from the
    // hand-off row can have.
    if (!users.next()) throw SignInError((QStringLiteral("Utilizador Inexistente : ") + handOff.user).left(40));
    // The password is verified before the rights are loaded, so a wrong one is reported as such
    // even for a user who has no rights.
    if (!verifyPassword(password(), users.value(0).toString()))
        throw SignInError(QStringLiteral("Palavra-passe Inválida"));
    session::RightsLookup rights;
    rights.load(program);
    allowed(rights, handOff.user);

    // The year and date are the hand-off row's, not taken from the clock, so the calculation works
    // with the values stored there.
    return {handOff.user, handOff.year, handOff.date};
}

void signOut()
{
    // The general connection, opened first, is closed last.
    for (const char *n : {data::kCommercial, data::kAccounting, data::kProgram, data::kGeneral})
        data::closeConnection(QLatin1String(n));
}

} // namespace planning
