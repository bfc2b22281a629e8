// The launcher's hand-off: one row of PARAMUTIL per computer and application, saying which user
// works on which company, year and date, with the password the user gave the launcher. The
// program started on it verifies that password at sign-in and then blanks it, so that the
// password does not stay in the shared table and a hand-off serves one start only.
#pragma once

#include "data/config.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <optional>

namespace data {

// The applications whose hand-off rows the programs read.
inline const QString kTessarilHandOff = QStringLiteral("GESTAO DE TESSARIL");
inline const QString kUsersHandOff = QStringLiteral("UTILIZADORES DE TESSARIL");

struct HandOffRow {
    QString computer;
    QString application;
    QString user;
    int company = 0;
    QString year;
    QDateTime date;
    QString password;
};

// This computer's name as the programs know it: the identity file's value, at most 30 characters;
// empty when the file cannot be read or holds an empty line.
QString thisComputer(const Config &config);

std::optional<HandOffRow> readHandOff(const QSqlDatabase &general, const QString &computer,
                                      const QString &application);
// Replaces the row of the computer and application, in one transaction.
void writeHandOff(const QSqlDatabase &general, const HandOffRow &row);
// Once the password has been verified: the row keeps its values, without the password.
void blankHandOffPassword(const QSqlDatabase &general, const QString &computer, const QString &application);

} // namespace data
