// Password storage of the users: Argon2id through libsodium; the stored text carries its salt.
#pragma once

#include <QString>
#include <future>

namespace data {

// A new stored form of the password, with a new random salt each time.
QString hashPassword(const QString &password);
// Whether a stored value is in the hashed form.
bool isHashedPassword(const QString &stored);
// Checks a typed password against a stored value. A stored value that is not in the hashed form
// (earlier data held the password itself) is compared directly; comparison is case-sensitive.
// An empty stored value matches nothing.
bool verifyPassword(const QString &password, const QString &stored);

// verifyPassword on a worker thread. The hashed form is slow to check on purpose, so sign-in
// starts the check as soon as the stored value is read and goes on with work whose outcome does
// not depend on it; passed() then waits for the answer.
class PasswordCheck {
public:
    PasswordCheck(const QString &password, const QString &stored);
    // Waits for the outcome; rethrows what the check threw (DatabaseError).
    bool passed();

private:
    std::future<bool> m_outcome;
};

} // namespace data
