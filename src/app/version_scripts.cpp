/*
 * Seeds the rights catalogue and the company's version row, applies the numbered schema changes
 * and records the version reached. Seeding counts first and inserts only on zero, so it can be
 * repeated at each sign-in. The general database's row has to be ensured before the program
 * database's, because the second is copied from the first. An upgrade reads the recorded text,
 * turns it into a step number with stepOf, runs the later steps in order and moves the recorded
 * version last.
 */
#include "app/version_scripts.h"

#include "data/connections.h"
#include "data/rights_catalogue.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QRegularExpression>

namespace app {

namespace {

// Both statements receive the same values, so their texts must use the same placeholder names.
void insertMissing(const QSqlDatabase &db, const QString &countSql, const QString &insertSql,
                   std::initializer_list<std::pair<const char *, QVariant>> values)
{
    if (data::scalar(db, countSql, values).toInt() == 0) data::execute(db, insertSql, values);
}

} // namespace

void TDTVERSAO::CR_APLICACAOCAP()
{
    insertMissing(m_program, "SELECT COUNT(*) FROM APLICACAOCAP WHERE APLICACAO = :A AND CAPITULO = :C",
                  "INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (:A, :C)",
                  {{"A", data::kApplication}, {"C", QStringLiteral("Planeamento")}});
}

void TDTVERSAO::CR_APLICACAOMST()
{
    // Each pair is a chapter and a program in it, counted on its own: a database that already has
    // the first row still gets the second.
    const std::pair<const char *, const char *> programs[] = {{"Fichas Tecnicas", "Preparacao do Desenho"},
                                                              {"Planeamento", "Calculo de Necessidades"}};
    for (const auto &[chapter, program] : programs)
        insertMissing(
            m_program, "SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = :A AND CAPITULO = :C AND PROGRAMA = :P",
            "INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (:A, :C, :P)",
            {{"A", data::kApplication}, {"C", QString::fromLatin1(chapter)}, {"P", QString::fromLatin1(program)}});
}

// The result of find is used directly, so the schema must keep declaring ACTUAL_VERSAO under
// Database::Program, even when the table is being created in the general database.
void TDTVERSAO::createVersionTable(const QSqlDatabase &db)
{
    // Declared once for both databases; created with every column nullable.
    const data::schema::Table *table =
        data::schema::find(data::schema::Database::Program, QStringLiteral("ACTUAL_VERSAO"));
    for (const QString &stmt : data::schema::createStatements(*table, data::dialectOf(db)))
        data::Query(db).execDirect(stmt);
}

void TDTVERSAO::insertMissingVersion(const QSqlDatabase &db, const QString &insertSql, int empNro)
{
    const std::initializer_list<std::pair<const char *, QVariant>> values{{"WEMPNRO", empNro}, {"P", kVersionProgram}};
    const data::Dialect &dialect = data::dialectOf(db);
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :WEMPNRO AND PROGRAMA = :P")
                                 .arg(dialect.ownTable(QStringLiteral("ACTUAL_VERSAO")));
    const auto count = [&] { return data::scalar(db, countSql, values).toInt(); };
    // The company's row is counted at once; the version table is looked for only when that
    // fails (a database without it), rather than by a catalog query at every start.
    int rows = 0;
    try {
        rows = count();
    } catch (const data::DatabaseError &) {
        // A count that fails although the table exists has some other cause, so the error goes on
        // to the caller instead of being hidden by an attempt to create the table.
        if (dialect.tableExists(db, QStringLiteral("ACTUAL_VERSAO"))) throw;
        createVersionTable(db);
        // A table just created is empty, so this count gives 0 and the insert below runs.
        rows = count();
    }
    if (rows == 0) data::execute(db, insertSql, values);
}

void TDTVERSAO::TESTACTUAL_VERSAO(int empNro)
{
    // stepOf reads '01.000' as step 0, so a company whose program row is copied from this new one
    // goes through steps 1 to 4.
    insertMissingVersion(m_general,
                         "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (:WEMPNRO, :P, '01.000')", empNro);
}

void TDTVERSAO::TESTACTUAL_VERSAOTESS(int empNro)
{
    // One statement reads across databases, so the program connection needs read access to
    // VIDAVAVUD. When the select finds no row, nothing is inserted and no error is raised;
    // ACTUAL_VERSAO then returns nothing.
    insertMissingVersion(m_program,
                         "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO, DATULTACT) "
                         "SELECT EMPRESA, PROGRAMA, VERSAO, DATULTACT FROM VIDAVAVUD..ACTUAL_VERSAO "
                         "WHERE EMPRESA = :WEMPNRO AND PROGRAMA = :P",
                         empNro);
}

std::optional<QString> TDTVERSAO::ACTUAL_VERSAO(int empNro)
{
    data::Query q(m_program, "SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = :WEMPNRO AND PROGRAMA = :P");
    q.bind("WEMPNRO", empNro).bind("P", kVersionProgram).exec();
    if (!q.next()) return std::nullopt;
    // Six characters hold exactly "01.nnn". Cutting there lets a stored "01.004" with trailing
    // blanks still equal kProgramVersion.
    return q.value(0).toString().left(6);
}

// Applies the changes of a single step. The caller starts one past the recorded step and goes up:
// from "01.001" it asks for 2, 3 and 4.
void TDTVERSAO::runStep(int step, int empNro)
{
    const data::Dialect &dialect = data::dialectOf(m_program);
    // SQL cannot bind column names or types as values, so they are written into the statement;
    // pass only fixed names. The dialect supplies the text type for the width.
    const auto addColumn = [&](const char *column, int width) {
        data::Query(m_program).execDirect(
            QStringLiteral("ALTER TABLE UTILIZADORES ADD %1 %2")
                .arg(QLatin1String(column), dialect.columnType(data::ColumnType::Text, width)));
    };
    switch (step) {
    case 1: // TABELAS_VERSAO_001: the version table, as on the general database
        insertMissingVersion(m_program,
                             "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (:WEMPNRO, :P, '01.000')",
                             empNro);
        break;
    case 2: // TABELAS_VERSAO_002
        addColumn("EMAIL1", 50);
        break;
    case 3: // TABELAS_VERSAO_003, then UP_VERSAO_003
        addColumn("SMTPSERVER", 30);
        addColumn("UPGRADE_LICENSE", 1);
        // Names both new columns, so it must follow the two ALTER statements. Without a WHERE, it
        // sets the same starting values for every user.
        data::execute(m_program, "UPDATE UTILIZADORES SET SMTPSERVER = '', UPGRADE_LICENSE = 'N'");
        break;
    default: // the last step only moves the version
        break;
    }
}

// Only updates: without a row for the company and program it changes nothing, so the row must have
// been ensured before.
void TDTVERSAO::UPACTUAL_VERSAO(const QString &version, const QDateTime &workingDate, int empNro)
{
    data::execute(m_program,
                  "UPDATE ACTUAL_VERSAO SET VERSAO = :WBDVERSAO, DATULTACT = :WMENUDATA "
                  "WHERE EMPRESA = :WEMPNRO AND PROGRAMA = :P",
                  {{"WBDVERSAO", version}, {"WMENUDATA", workingDate}, {"WEMPNRO", empNro}, {"P", kVersionProgram}});
}

std::optional<int> TDTVERSAO::stepOf(const QString &version)
{
    static const QRegularExpression form(QStringLiteral("^01\\.(\\d{3})$"));
    const auto m = form.match(version);
    if (!m.hasMatch()) return std::nullopt;
    const int step = m.captured(1).toInt();
    // The digits after "01." give the highest step, 4 for "01.004". Raising kProgramVersion raises
    // this limit and the upgrade loop's end together; a new step that changes the schema also
    // needs its case in runStep.
    const auto target = kProgramVersion.mid(3).toInt();
    if (step > target) return std::nullopt;
    return step;
}

} // namespace app
