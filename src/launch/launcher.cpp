/*
 * Signs a user in for one company and passes the result to the program that will run. signIn goes
 * from checks that need no database to the company's row in the general database, then to the
 * login kept for that user and company, and last to the password stored in the company's own
 * database; the hand-off row is written after those steps have passed. The general connection
 * opens in the constructor and closes in the destructor, so queries through general() need a live
 * Launcher. Starting the program is a separate step: the caller runs startProgram after signIn,
 * and withdraw if the start fails.
 */
#include "launch/launcher.h"

#include "data/connections.h"
#include "data/credential_provider.h"
#include "data/password.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace launch {

namespace {

// The launcher's own connections, apart from the programs' names.
const QString kGeneralConnection = QStringLiteral("LAUNCH_GENERAL");
// Open only during one storedPassword call, so the next sign-in can use another company's database
// and login under the same name.
const QString kProgramConnection = QStringLiteral("LAUNCH_PROGRAM");
const QString kGeneralAlias = QStringLiteral("VIDAVAVUD");

// Widths of the hand-off row's user code and password.
constexpr int kUserWidth = 10;
constexpr int kPasswordWidth = 15;

QSqlDatabase general()
{
    return data::connection(kGeneralConnection);
}

// The user's stored password in the company's program database, read with the user's own
// database login; nothing when the user does not exist there.
std::optional<QString> storedPassword(const data::Config &config, const QString &alias, const data::Login &login,
                                      const QString &user)
{
    // Declared before the database handle and the query, so it is destroyed after them: the
    // connection is closed when nothing uses it any more, also when the opening or the query
    // throws.
    struct Closer {
        ~Closer() { data::closeConnection(kProgramConnection); }
    } closer;
    const QSqlDatabase program = data::openConnection(config, kProgramConnection, alias, login);
    data::Query q(program, QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = :WUtil"));
    q.bind(QStringLiteral("WUtil"), user).exec();
    // A missing row gives nothing, while a row with a null password gives an empty string, so
    // signIn can tell an unknown user from a wrong password.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

} // namespace

// The same text is the command-line value and the file name startProgram looks for, so changing it
// changes both.
QString programName(Program program)
{
    return program == Program::Tessaril ? QStringLiteral("TESSARIL") : QStringLiteral("UTILTESSARIL");
}

// Case does not matter, so "tessaril" gives Program::Tessaril. An empty name matches neither
// program and gives nothing.
std::optional<Program> programFromName(const QString &name)
{
    for (Program p : {Program::Tessaril, Program::UtilTessaril})
        if (name.compare(programName(p), Qt::CaseInsensitive) == 0) return p;
    return std::nullopt;
}

QString handOffApplication(Program program)
{
    return program == Program::Tessaril ? data::kTessarilHandOff : data::kUsersHandOff;
}

// m_config is declared before m_computer, so it already holds the moved value when thisComputer
// reads it.
Launcher::Launcher(data::Config config) : m_config(std::move(config)), m_computer(data::thisComputer(m_config))
{
    data::openConnection(m_config, kGeneralConnection, kGeneralAlias, data::generalLogin(m_config));
}

Launcher::~Launcher()
{
    data::closeConnection(kGeneralConnection);
}

QList<Company> Launcher::companies() const
{
    QList<Company> list;
    data::Query q(general(), QStringLiteral("SELECT EMPNRO, NOME FROM EMPRESAS ORDER BY EMPNRO"));
    q.exec();
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

std::optional<QString> Launcher::signIn(const Request &r)
{
    if (m_computer.isEmpty())
        return QStringLiteral("Este computador não tem nome: o ficheiro %1 não o indica.")
            .arg(m_config.computerNameFile());
    if (r.user.isEmpty()) return QStringLiteral("Indique o utilizador.");
    if (r.user.size() > kUserWidth)
        return QStringLiteral("O código do utilizador tem no máximo %1 caracteres.").arg(kUserWidth);
    if (!r.date.isValid()) return QStringLiteral("Indique a data de trabalho.");
    const QString year = r.year.isEmpty() ? QString::number(r.date.year()) : r.year;
    // toInt gives 0 for text that is no number: "24" fails the length test, "20a4" and "0000" fail
    // the second one.
    if (year.size() != 4 || year.toInt() < 1) return QStringLiteral("O ano de trabalho tem de ter quatro algarismos.");

    // The company and its databases, with the programs' own words.
    data::Query company(general(), QStringLiteral("SELECT BDESPECIF01, BDFACTURA, BDCONTAB FROM EMPRESAS "
                                                  "WHERE EMPNRO = :WEmpNro"));
    company.bind(QStringLiteral("WEmpNro"), r.company).exec();
    if (!company.next()) return QStringLiteral("Empresa Inexistente : %1").arg(r.company);
    const QString programAlias = company.value(0).toString();
    // UTILTESSARIL needs only the program database; TESSARIL also needs the BDFACTURA and BDCONTAB
    // names filled in.
    if (r.program == Program::UtilTessaril) {
        if (programAlias.isEmpty()) return QStringLiteral("Base de Dados Gestão de Tessaril Inexistente !!!");
    } else {
        if (programAlias.isEmpty()) return QStringLiteral("Base de Dados Específica Inexistente ...");
        if (company.value(1).toString().isEmpty()) return QStringLiteral("Base de Dados Facturação Inexistente ...");
        if (company.value(2).toString().isEmpty()) return QStringLiteral("Base de Dados Contabilidade Inexistente ...");
    }

    // The user's database login for the company, with which the user is looked up.
    data::Query logins(general(), QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                                 "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
    logins.bind(QStringLiteral("WUtil"), r.user).bind(QStringLiteral("WEmpNro"), r.company).exec();
    // A missing row and an empty database user name get the same message.
    if (!logins.next() || logins.value(0).toString().isEmpty())
        return QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema");
    const data::Login login{logins.value(0).toString(), logins.value(1).toString()};

    const std::optional<QString> stored = storedPassword(m_config, programAlias, login, r.user);
    if (!stored) return QStringLiteral("Utilizador Inexistente : %1").arg(r.user).left(40);
    // A password of 16 characters is refused before it is verified, with the message of a wrong
    // one, because the hand-off row has room for 15.
    if (r.password.size() > kPasswordWidth || !data::verifyPassword(r.password, *stored))
        return QStringLiteral("Palavra-passe Inválida");

    data::writeHandOff(general(), {m_computer, handOffApplication(r.program), r.user, r.company, year,
                                   QDateTime(r.date, QTime(0, 0)), r.password});
    return std::nullopt;
}

// The row is found by the computer and application signIn wrote it under, so pass the same program
// and do not call setComputer in between.
void Launcher::withdraw(Program program)
{
    data::blankHandOffPassword(general(), m_computer, handOffApplication(program));
}

std::optional<QString> startProgram(Program program)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(programName(program));
    // A missing file and one without execute permission give the same message.
    if (!QFileInfo(path).isExecutable()) return QStringLiteral("O programa %1 não foi encontrado.").arg(path);
    if (!QProcess::startDetached(path, {})) return QStringLiteral("O programa %1 não pôde ser iniciado.").arg(path);
    return std::nullopt;
}

} // namespace launch
