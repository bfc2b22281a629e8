// What tessaril-launch does for the person who signs in: it lists the companies, checks the
// user's password against the stored one for the chosen company, writes this computer's hand-off
// row for the chosen program and starts that program from the launcher's own folder.
#pragma once

#include "data/config.h"
#include "data/hand_off.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace launch {

enum class Program { Tessaril, UtilTessaril };

// "TESSARIL" or "UTILTESSARIL", the program's file name; nothing for another name.
QString programName(Program program);
std::optional<Program> programFromName(const QString &name);
// The application under which the program reads its hand-off row.
QString handOffApplication(Program program);

struct Company {
    int number = 0;
    QString name;
};

struct Request {
    int company = 0;
    QString user;
    QString password;
    QString year; // the date's year when empty
    QDate date;
    Program program = Program::Tessaril;
};

class Launcher {
public:
    // Connects the general database with the credential provider's login. Throws
    // data::DatabaseError.
    explicit Launcher(data::Config config);
    ~Launcher();
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    const data::Config &config() const { return m_config; }
    // The computer whose hand-off row is written: the identity file's name unless set.
    QString computer() const { return m_computer; }
    void setComputer(const QString &computer) { m_computer = computer; }

    QList<Company> companies() const;
    // Checks the request and writes the hand-off row. Returns the message that refuses it (the
    // programs' own words), in which case nothing is written. Throws data::DatabaseError when a
    // database cannot be read or written.
    std::optional<QString> signIn(const Request &request);
    // The program could not be started: its hand-off keeps no password.
    void withdraw(Program program);

private:
    data::Config m_config;
    QString m_computer;
};

// Starts the program found beside the running executable, detached, without a shell. Returns why
// it could not be started, or nothing.
std::optional<QString> startProgram(Program program);

} // namespace launch
