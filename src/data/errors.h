// Errors raised by the data layer; windows catch them and report them to the user.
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

} // namespace data
