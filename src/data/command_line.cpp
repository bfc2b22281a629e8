/*
 * Lays out the help and version texts of the command-line programs and reads a password from the
 * standard input. optionLines sets each option's name beside its help, which wrapped breaks to the
 * width left over. readPasswordLine stands apart from these and, at a Unix terminal, switches the
 * echo off for the one line it reads.
 */
#include "data/command_line.h"

#include <QStringList>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace data {

namespace {

constexpr int kHelpColumn = 27;
constexpr int kLineWidth = 105;

// The words of `text` in lines that fit `width` characters (a longer word has a line of its own).
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space that would join the word to the line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

} // namespace

QString programVersion()
{
    return QStringLiteral(TESSARIL_VERSION);
}

QString versionLine(const QString &program)
{
    return program + u' ' + programVersion() + u'\n';
}

QString optionLines(const QList<CommandOption> &options)
{
    const QString indent(kHelpColumn, u' ');
    QString text;
    for (const CommandOption &o : options) {
        QString head = QStringLiteral("  --") + o.name;
        if (!o.values.isEmpty()) head += u' ' + o.values;
        if (!o.shortName.isEmpty()) head += QStringLiteral(", -") + o.shortName;
        // 105 - 27 leaves 78 characters for the help.
        const QStringList help = wrapped(o.help, kLineWidth - kHelpColumn);
        if (help.isEmpty()) {
            text += head + u'\n';
            continue;
        }
        // A head that reaches the help column puts the help on the lines below it.
        if (head.size() >= kHelpColumn - 1) {
            text += head + u'\n';
            head.clear();
        }
        // The head is cleared after the first line, so the following ones get the indent instead.
        for (const QString &line : help) {
            text += (head.isEmpty() ? indent : head.leftJustified(kHelpColumn)) + line + u'\n';
            head.clear();
        }
    }
    return text;
}

const CommandOption *findOption(const QList<CommandOption> &options, const QString &argument)
{
    for (const CommandOption &o : options)
        if (argument == QStringLiteral("--") + o.name || (!o.shortName.isEmpty() && argument == u'-' + o.shortName))
            return &o;
    return nullptr;
}

QString readPasswordLine(QTextStream &err)
{
#ifdef Q_OS_UNIX
    termios saved{};
    // False for piped or redirected input, which then gets no prompt and no change of settings.
    const bool hidden = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        err << "Palavra-passe: ";
        err.flush();
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    QTextStream in(stdin);
    const QString line = in.readLine();
#ifdef Q_OS_UNIX
    if (hidden) {
        // Without this the terminal would stay without echo after the program ends. The line break
        // replaces the one the person typed unseen.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
        err.flush();
    }
#endif
    return line;
}

} // namespace data
