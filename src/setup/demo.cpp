/*
 * Sets up a demonstration installation in one folder: an ini file, two computer identity files, a
 * credentials file and the databases, on SQLite or PostgreSQL. The order of the steps in
 * createDemo matters: the Installer works from the saved configuration, the visitor and the works'
 * data go in through the installer's connections once the install is done, and the completion mark
 * closes the run. Failures in the code below are raised as data::DatabaseError with a Portuguese
 * message. demoFolderProblem is a separate test that createDemo does not call itself.
 */
#include "setup/demo.h"

#include "data/credential_file.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/rights_catalogue.h"
#include "data/sql.h"
#include "setup/demo_data.h"
#include "setup/installer.h"
#include "setup/table_writer.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QSaveFile>

namespace setup {

namespace {

// QSaveFile writes to a temporary file and puts it under the final name at commit, so a failure
// leaves an earlier file as it was. The result of write() needs no test: a write error makes
// commit() return false. Permissions are set before the commit, so the file does not appear under
// its name without them.
void writeText(const QString &path, const QByteArray &content, QFileDevice::Permissions perms = {})
{
    // QSaveFile does not create folders, and the identity files go into a subfolder that a new
    // installation lacks.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw data::DatabaseError(QStringLiteral("Não foi possível escrever %1").arg(path));
    f.write(content);
    if (perms) f.setPermissions(perms);
    if (!f.commit()) throw data::DatabaseError(QStringLiteral("Não foi possível escrever %1").arg(path));
}

// On SQLite each base name is a file of its own, on PostgreSQL a schema in one shared database:
// "tess01" becomes tess01.db in the demo folder, or the schema tess01. The login is not part of
// the alias; the Installer gets it separately.
data::AliasConfig demoAlias(const DemoOptions &o, const QString &alias, const QString &base)
{
    data::AliasConfig a;
    a.name = alias;
    a.backend = o.backend;
    if (o.backend == data::Backend::SQLite) {
        a.file = QDir(o.dir).absoluteFilePath(base + QStringLiteral(".db"));
    } else {
        a.host = o.pgHost;
        a.port = o.pgPort;
        a.database = o.pgDatabase;
        a.schema = base;
    }
    return a;
}

// The visitor's user row, database login and rights: looking at and printing the programs it
// may see, nothing else.
void writeVisitor(Installer &installer, const QString &dbUser, const QString &dbPassword, const QDateTime &opened)
{
    using data::schema::Database;
    const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
    {
        // The inner block ends both writers before the commit, so whatever they do on destruction
        // still falls inside the transaction.
        data::Transaction t(installer.program());
        {
            TableWriter users(installer.program(), Database::Program, QStringLiteral("UTILIZADORES"),
                              {"NRO", "PASSWOR", "NOM", "DATABERT", "SUPUTIL", "SPECIAL", "SMTPSERVER",
                               "UPGRADE_LICENSE"});
            users.add({kDemoVisitor, data::hashPassword(kDemoVisitorPassword), QStringLiteral("VISITANTE DA DEMONSTRAÇÃO"),
                       opened, no, no, QString(), no});
            // Compared letter by letter with the names in the rights catalogue. A name that
            // matches nothing there raises no error, the visitor just lacks that right, so a
            // rename in the catalogue has to be repeated here.
            const QStringList seen = {QStringLiteral("Tipos de Custos"), QStringLiteral("Maquinas"),
                                      QStringLiteral("Fichas Tecnicas, Estampados"),
                                      QStringLiteral("Listagem de Ficha Tecnica")};
            TableWriter rights(installer.program(), Database::Program, QStringLiteral("APLICACAODET"),
                               {"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL", "ACEDER", "INSERIR", "ALTERAR",
                                "ELIMINAR", "IMPORTAR", "IMPRIMIR", "ARQUIVAR", "MAIL", "SCANNER"});
            // Refused programs get a row too, with "N" throughout. For the seen ones ACEDER and
            // IMPRIMIR are "S" and the other seven rights stay "N".
            for (const auto &p : data::rightsPrograms()) {
                const QString flag = seen.contains(p.program) ? yes : no;
                rights.add({data::kApplication, p.chapter, p.program, kDemoCompany, kDemoVisitor, flag, no, no, no, no,
                            flag, no, no, no});
            }
        }
        t.commit();
    }
    // A second transaction, because this table is reached through another connection. The two
    // commits are independent: if this one fails, the user row and the rights are already stored.
    data::Transaction t(installer.general());
    {
        TableWriter logins(installer.general(), Database::General, QStringLiteral("UTILPASSWORD"),
                           {"UTIL", "EMPRESA", "BDUSERNAME", "BDPASSWORD"});
        logins.add({kDemoVisitor, kDemoCompany, dbUser, dbPassword});
    }
    t.commit();
}

} // namespace

// Upper-cased and never empty: a machine that reports no host name becomes DEMO-PC.
QString thisComputerName()
{
    QString name = QSysInfo::machineHostName().toUpper();
    if (name.isEmpty()) name = QStringLiteral("DEMO-PC");
    return name.left(30);
}

// There is no overall rollback. An exception halfway leaves the files and rows written so far, but
// the databases are then not marked complete.
QString createDemo(const DemoOptions &options)
{
    // Refused before anything is created on disk.
    if (options.backend == data::Backend::SqlServer)
        throw data::DatabaseError(QStringLiteral("A instalação de demonstração usa SQLite ou PostgreSQL."));
    QDir().mkpath(options.dir);
    // Made absolute so that the paths stored in the ini file do not depend on the folder the
    // program is started from.
    const QString dir = QDir(options.dir).absolutePath();
    const QString iniPath = dir + QStringLiteral("/tessaril.ini");
    // A given name is cut to 30 characters but keeps its case, unlike the host name.
    const QString computer = options.computer.isEmpty() ? thisComputerName() : options.computer.left(30);

    data::Config config;
    config.setAlias(demoAlias(options, kGeneralAlias, QStringLiteral("geral")));
    config.setAlias(demoAlias(options, QStringLiteral("TESS01"), QStringLiteral("tess01")));
    config.setAlias(demoAlias(options, QStringLiteral("FACT01"), QStringLiteral("fact01")));
    config.setAlias(demoAlias(options, QStringLiteral("CONT01"), QStringLiteral("cont01")));
    config.setComputerNameFile(dir + QStringLiteral("/Computador/Computador.txt"));
    config.setComputerTypeFile(dir + QStringLiteral("/Computador/TipoComputador.txt"));
    config.setCredentialFile(dir + QStringLiteral("/credentials.ini"));
    config.save(iniPath);
    // Read back from disk, so the remaining steps work with what the saved file yields and not
    // with the values held in memory.
    config = data::Config::load(iniPath);

    writeText(config.computerNameFile(), computer.toUtf8() + '\n');
    writeText(config.computerTypeFile(), "S\n");
    // The general database's login, readable by its owner only.
    if (!data::writeCredentialFile(
            config.credentialFile(),
            {options.pgUser.isEmpty() ? QStringLiteral("tessaril") : options.pgUser, options.pgPassword}))
        throw data::DatabaseError(QStringLiteral("Não foi possível escrever %1").arg(config.credentialFile()));

    // Keeps the user name as given, even when empty, whereas the credentials file and the user
    // rows put "tessaril" in its place.
    const data::Login login{options.pgUser, options.pgPassword};
    Installer installer(config, login);
    // The three alias names must be the ones registered in the configuration above.
    CompanyDefinition company{kDemoCompany, QStringLiteral("ESTAMPARIA DEMONSTRAÇÃO, LDA"), QStringLiteral("TESS01"),
                              QStringLiteral("FACT01"), QStringLiteral("CONT01")};
    installer.createDatabases(company);
    // Midnight of the working date serves as the time stamp for the whole run, so the rows do not
    // depend on the hour it is made.
    const QDateTime working(options.workingDate, QTime(0, 0));
    installer.install(
        company,
        UserDefinition{kDemoUser, kDemoPassword, QStringLiteral("UTILIZADOR DE DEMONSTRAÇÃO"), true,
                       options.pgUser.isEmpty() ? QStringLiteral("tessaril") : options.pgUser, options.pgPassword,
                       working},
        HandOff{computer, kDemoUser, kDemoCompany, QString::number(options.workingDate.year()), working, kDemoPassword},
        working);
    writeVisitor(installer, options.pgUser.isEmpty() ? QStringLiteral("tessaril") : options.pgUser, options.pgPassword,
                 working);
    writeDemoData({installer.general(), installer.program(), installer.commercial(), installer.accounting()},
                  options.scale, options.workingDate);
    installer.markComplete(working);
    return iniPath;
}

// A path that does not exist yet is accepted, since createDemo makes the folder.
std::optional<QString> demoFolderProblem(const QString &dir)
{
    if (dir.trimmed().isEmpty()) return QStringLiteral("O nome da pasta da demonstração está vazio.");
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) return QStringLiteral("%1 não é uma pasta.").arg(dir);
    // Hidden and system entries count as content, so a folder holding just a hidden file is
    // refused. Without NoDotAndDotDot the entries "." and ".." would count as well, and no folder
    // would pass as empty.
    if (info.exists() && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return QStringLiteral("A pasta %1 não está vazia: a demonstração cria-se numa pasta nova ou vazia, para não "
                              "alterar uma instalação que lá esteja.")
            .arg(dir);
    return std::nullopt;
}

} // namespace setup
