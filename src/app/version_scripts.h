// TDTVERSAO: the scripts that keep the program database's schema at the program's version.
// Each script is idempotent where it says so; table and column existence come from the driver.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace app {

inline const QString kProgramVersion = QStringLiteral("01.004");
inline const QString kVersionProgram = QStringLiteral("TESS");

class TDTVERSAO {
public:
    TDTVERSAO(QSqlDatabase general, QSqlDatabase program) : m_general(general), m_program(program) {}

    void CR_APLICACAOCAP();
    void CR_APLICACAOMST();
    // General database: the version table, and a row "01.000" for the company when it has none.
    void TESTACTUAL_VERSAO(int empNro);
    // Program database: the version table, and a copy of the general database's row when the
    // company has none.
    void TESTACTUAL_VERSAOTESS(int empNro);
    // The version recorded for the company (first 6 characters), or nothing without a row.
    std::optional<QString> ACTUAL_VERSAO(int empNro);
    // Upgrade step k (1 to 4) on the program database.
    void runStep(int step, int empNro);
    void UPACTUAL_VERSAO(const QString &version, const QDateTime &workingDate, int empNro);

    // The step number of a version "01.nnn" within 0..4, or nothing for any other text.
    static std::optional<int> stepOf(const QString &version);

private:
    void createVersionTable(const QSqlDatabase &db);
    // The version table with the company's row: the table created when the database has none,
    // the row inserted by `insertSql` (values :WEMPNRO and :P) when the company has none.
    void insertMissingVersion(const QSqlDatabase &db, const QString &insertSql, int empNro);

    QSqlDatabase m_general;
    QSqlDatabase m_program;
};

} // namespace app
