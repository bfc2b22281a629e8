/*
 * Reads, replaces and blanks the PARAMUTIL row that a computer name and an application together
 * select. The computer name comes from thisComputer, and writeHandOff stores the row that
 * readHandOff later returns. Blanking comes last, since a read after it no longer yields the
 * password.
 */
#include "data/hand_off.h"

#include "data/identity_file.h"
#include "data/sql.h"

namespace data {

QString thisComputer(const Config &config)
{
    const IdentityValue name = readIdentityFile(config.computerNameFile(), 30);
    // The value counts only with status Ok: a name followed by an empty line still gives an empty
    // result.
    return name.status == IdentityValue::Status::Ok ? name.value : QString();
}

std::optional<HandOffRow> readHandOff(const QSqlDatabase &general, const QString &computer,
                                      const QString &application)
{
    Query q(general, QStringLiteral("SELECT UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                                    "WHERE APLICACAO = :Aplicacao AND COMP_NAME = :XCompStr"));
    q.bind(QStringLiteral("Aplicacao"), application).bind(QStringLiteral("XCompStr"), computer).exec();
    if (!q.next()) return std::nullopt;
    // Values are taken by position, so this order must follow the SELECT list.
    return HandOffRow{computer,
                      application,
                      q.value(0).toString(),
                      q.value(1).toInt(),
                      q.value(2).toString(),
                      q.value(3).toDateTime(),
                      q.value(4).toString()};
}

void writeHandOff(const QSqlDatabase &general, const HandOffRow &row)
{
    // If the insert throws, leaving the scope rolls the delete back and the earlier row survives.
    Transaction t(general);
    execute(general, QStringLiteral("DELETE FROM PARAMUTIL WHERE COMP_NAME = :C AND APLICACAO = :A"),
            {{"C", row.computer}, {"A", row.application}});
    execute(general,
            QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, UTIL, EMPNRO, APLICACAO, ANO, DATA, PASSWOR) "
                           "VALUES (:C, :U, :E, :A, :Y, :D, :P)"),
            {{"C", row.computer},
             {"U", row.user},
             {"E", row.company},
             {"A", row.application},
             {"Y", row.year},
             {"D", row.date},
             {"P", row.password}});
    t.commit();
}

void blankHandOffPassword(const QSqlDatabase &general, const QString &computer, const QString &application)
{
    // When no row matches, nothing changes and no error is raised.
    execute(general, QStringLiteral("UPDATE PARAMUTIL SET PASSWOR = '' WHERE COMP_NAME = :C AND APLICACAO = :A"),
            {{"C", computer}, {"A", application}});
}

} // namespace data
