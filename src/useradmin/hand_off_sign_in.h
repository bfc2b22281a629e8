// UTILTESSARIL started by the launcher: this computer's hand-off row names the company and the
// user, whose password is verified against the company's program database before the company is
// taken; the row's password is then blanked. Without a row the operator chooses the company in
// the company dialog.
#pragma once

#include "data/config.h"
#include "data/connections.h"
#include "useradmin/company_dialog.h"

namespace useradmin {

struct HandOffOutcome {
    enum class Kind { NoHandOff, SignedIn, Refused };
    Kind kind = Kind::NoHandOff;
    CompanyChoice company;    // SignedIn: the program connection is open on its database
    QString message;          // Refused: why
    bool databaseError = false; // Refused by a database: shown as the database's error
};

HandOffOutcome signInFromHandOff(const data::Config &config, const data::Login &generalLogin);

} // namespace useradmin
