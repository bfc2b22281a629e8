/*
 * Signs the operator in from the row left for this computer in the general database, without
 * showing a dialog. signInFromHandOff reads the row, then the company, then the user's database
 * login, and only then opens the company's program database to check the password. Each step
 * depends on the one before, and the first that fails decides the outcome. The general connection
 * is closed on every way out, while the program connection stays open only after a successful
 * sign-in.
 */
#include "useradmin/hand_off_sign_in.h"

#include "data/hand_off.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"
#include "useradmin/admin_common.h"

namespace useradmin {

namespace {

HandOffOutcome refuse(const QString &message, bool databaseError = false)
{
    HandOffOutcome o;
    o.kind = HandOffOutcome::Kind::Refused;
    o.message = message;
    o.databaseError = databaseError;
    return o;
}

// No row gives nullopt, while a row with a null password gives an empty text. The caller reports
// the first as an unknown user and leaves the second to the password check.
std::optional<QString> storedPassword(const QSqlDatabase &program, const QString &user)
{
    data::Query q(program, QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = :WUtil"));
    q.bind(QStringLiteral("WUtil"), user).exec();
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

} // namespace

HandOffOutcome signInFromHandOff(const data::Config &config, const data::Login &generalLogin)
{
    const QString generalName = QLatin1String(data::kGeneral);
    // Declared outside the try block so that it is destroyed last: the database handle and the
    // queries created inside the block are gone by the time the general connection is closed.
    struct Closer {
        QString name;
        ~Closer() { data::closeConnection(name); }
    } closeGeneral{generalName};
    try {
        const QString computer = data::thisComputer(config);
        // An empty outcome has the kind NoHandOff, so a computer without a name and a computer
        // without a row are treated alike.
        if (computer.isEmpty()) return {};
        const QSqlDatabase general =
            data::openConnection(config, generalName, QStringLiteral("VIDAVAVUD"), generalLogin);
        data::requireCompleteInstallation({{general, data::schema::Database::General, QStringLiteral("VIDAVAVUD")}});
        const std::optional<data::HandOffRow> handOff = data::readHandOff(general, computer, data::kUsersHandOff);
        if (!handOff) return {};
        // The users window limits a code to 15 characters, so the name is cut to the same length
        // before it is looked up.
        const QString user = handOff->user.left(15);

        data::Query company(general, QStringLiteral("SELECT EMPNRO, NOME, BDESPECIF01 FROM EMPRESAS WHERE EMPNRO = :N"));
        company.bind(QStringLiteral("N"), handOff->company).exec();
        if (!company.next()) return refuse(QStringLiteral("Empresa Inexistente : %1").arg(handOff->company));
        const CompanyChoice choice{company.value(0).toInt(), company.value(1).toString(), company.value(2).toString()};
        if (choice.programAlias.isEmpty()) return refuse(QStringLiteral("Base de Dados Gestão de Tessaril Inexistente !!!"));

        data::Query login(general, QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                                  "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
        login.bind(QStringLiteral("WUtil"), user).bind(QStringLiteral("WEmpNro"), choice.number).exec();
        // A missing row and a row with an empty user name are refused alike. An embedded database
        // therefore needs its row too, although no login is typed for it.
        if (!login.next() || login.value(0).toString().isEmpty())
            return refuse(QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"));

        // Declared outside the block below so that the hash outlives the program handle, which has
        // to be out of use before the connection is closed further down.
        std::optional<QString> hash;
        {
            const QSqlDatabase program = data::openConnection(config, programConnection(), choice.programAlias,
                                                              {login.value(0).toString(), login.value(1).toString()});
            data::requireCompleteInstallation({{program, data::schema::Database::Program, choice.programAlias}});
            hash = storedPassword(program, user);
        }
        if (!hash) {
            data::closeConnection(programConnection());
            // The fixed text has 25 characters, so with a code of the full 15 the message is
            // exactly 40 long and nothing of it is lost.
            return refuse(QStringLiteral("Utilizador Inexistente : %1").arg(user).left(40));
        }
        if (!data::verifyPassword(handOff->password, *hash)) {
            data::closeConnection(programConnection());
            return refuse(QStringLiteral("Palavra-passe Inválida"));
        }
        // Verified: the password does not stay in the shared table.
        data::blankHandOffPassword(general, computer, data::kUsersHandOff);
        // The program connection is left open on purpose: the caller goes on working with the
        // company's database through it.
        HandOffOutcome o;
        o.kind = HandOffOutcome::Kind::SignedIn;
        o.company = choice;
        return o;
    } catch (const data::DatabaseError &e) {
        // A database error at any step ends here, even one raised after the password matched, so a
        // refusal never leaves the company's database connected.
        data::closeConnection(programConnection());
        return refuse(e.message(), true);
    }
}

} // namespace useradmin
