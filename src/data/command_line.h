// What the command-line programs share: their options' help lines and their version line.
#pragma once

#include <QList>
#include <QString>
#include <QTextStream>

namespace data {

// One option of a command: its long name without the dashes, the name of its value(s) (empty for a
// switch) and what it does.
struct CommandOption {
    QString name;
    QString values;
    QString help;
    QString shortName = {}; // one letter, or empty
};

// The version of the programs, as the package carries it.
QString programVersion();

// "PROGRAM VERSION" and a line end: what every command prints for --version.
QString versionLine(const QString &program);

// One entry per option, "  --name VALUES" and its help in a column beside it; a help text too long
// for the line goes on below in the same column.
QString optionLines(const QList<CommandOption> &options);

// The option `argument` ("--name" or "-x") names, or null.
const CommandOption *findOption(const QList<CommandOption> &options, const QString &argument);

// One line of the standard input, the password of a command's user. At a terminal the person is
// asked for it on `err` and it is not echoed.
QString readPasswordLine(QTextStream &err);

} // namespace data
