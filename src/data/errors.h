// Errors raised by the data layer. Whoever catches a DatabaseError shows it to the user once
// (ui::showDatabaseError); a ReportedError has been shown already, where it arose, so whoever
// catches it only puts its own state right.
#pragma once

#include <QString>
#include <stdexcept>

namespace data {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// An error the user has seen: the standard error dialog or the update-error dialog showed it.
class ReportedError : public DatabaseError {
public:
    explicit ReportedError(const DatabaseError &shown) : DatabaseError(shown.message()) {}
};

} // namespace data
