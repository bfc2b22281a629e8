// MudEmpr up to the password check: from the launcher's hand-off to a verified user with the company's
// databases connected. The main window runs it at its first activation and ends the program
// with the failure's message.
#pragma once

#include "data/config.h"
#include "app/data_modules.h"

#include <functional>
#include <memory>
#include <optional>

namespace app {

struct SignInFailure {
    QString message;
    bool databaseError = false; // shown by the standard error dialog rather than after a beep
};

// Connects DBGERAL with the credential provider's login and keeps it connected. Throws
// data::DatabaseError.
void connectGeneral(const data::Config &config);
// At the program's start: begins connectGeneral on a worker thread (the credential provider's
// login, the connection, its completion mark), so that it is done by the time the sign-in needs
// it. connectGeneral takes it over; when it failed, connectGeneral connects again and so reports
// the failure at its own step. On the same thread, with the values the hand-off and the general
// database give, the company's three databases are connected and the password check begun; the
// sign-in takes over what it would have done the same way and does the rest itself.
void connectGeneralAhead(const data::Config &config);
// Whether the general connection begun ahead also began the password check of the hand-off's
// user (on its thread, with the values the sign-in's first steps are expected to read); after
// connectGeneral. The sign-in uses that check only when it reads the same password and stored
// value itself, and checks them anew otherwise.
bool passwordCheckBegunAhead();
// Closes DBGERAL, once a connection begun ahead is done.
void disconnectGeneral();

// Sign-in after the general connection: reads the hand-off of session::current().WCompName, sets the session values,
// creates the data modules (connecting the company's databases) and verifies the password. Returns the failure, if any.
// `whileChecking` runs while the password is being checked, once the modules exist: reads that
// the caller needs after a successful sign-in; it must show nothing and write nothing.
std::optional<SignInFailure> signIn(const data::Config &config, DataModules &modules,
                                    const std::function<void()> &whileChecking = {});

} // namespace app
