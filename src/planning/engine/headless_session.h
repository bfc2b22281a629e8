// Sign-in without a window, for tessaril-plan: the same chain as the program's sign-in for a named
// user, with the password the person gives, and the requirements window's rights.
#pragma once

#include "data/config.h"
#include "data/connections.h"
#include "planning/engine/requirements.h"
#include "session/rights.h"

#include <functional>
#include <stdexcept>

namespace planning {

// A step of the sign-in failed; the message is the one to show.
class SignInError : public std::runtime_error {
public:
    explicit SignInError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The general database's login from the credential file named by the configuration, which only
// its owner may read. The values go to the
// connection only.
data::Login credentialFileLogin(const data::Config &config);

// Connects DBGERAL, finds the hand-off row of `user` (its company, year and working date) and the
// user's database login, connects the company's commercial (reaching the program database as
// TESSARIL..), accounting and program databases, checks `password` against the user's stored one
// and the user's right to open the requirements window (ACEDER "S"). `password` is asked only when
// the user is found, so a sign-in refused before that never waits for it. Returns the session
// values. Throws SignInError with the program's message, or data::DatabaseError when a database
// refuses.
PlanSession signIn(const data::Config &config, const QString &user, const std::function<QString()> &password);

// Checks the signed-in user's rights, read from the program database, for another command's
// window; throws SignInError with the message when they fall short.
using RightsCheck = std::function<void(const session::RightsLookup &rights, const QString &user)>;

// The same sign-in, `allowed` checking the rights in place of the requirements window's.
PlanSession signIn(const data::Config &config, const QString &user, const std::function<QString()> &password,
                   const RightsCheck &allowed);

// Closes the four connections signIn opened.
void signOut();

} // namespace planning
