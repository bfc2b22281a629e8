// Errors raised by the data layer. Whoever catches a DatabaseError shows it to the user once
// (ui::showDatabaseError); a ReportedError has been shown already, where it arose, so whoever
// catches it only puts its own state right.
#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// The message is what the user is told, in Portuguese; the detail, where there is one, is the
// database driver's own text, kept for whoever has to mend the installation.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, const QString &detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }
    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// An error the user has seen: the standard error dialog or the update-error dialog showed it.
class ReportedError : public DatabaseError {
public:
    explicit ReportedError(const DatabaseError &shown) : DatabaseError(shown.message(), shown.detail()) {}
};

} // namespace data
