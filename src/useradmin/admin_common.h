// Names shared by the windows of UTILTESSARIL (their look is ui/look.h).
#pragma once

#include <QString>

namespace useradmin {

// The connection to the chosen company's program database; every statement of the users and
// access-levels windows goes through it.
inline constexpr const char *kProgramDatabase = "BDDADOSESTAMPADOS";
inline QString programConnection()
{
    return QLatin1String(kProgramDatabase);
}

// The footer text every window shows in its status bar.
inline const QString kFooterText = QStringLiteral("Tessaril");

} // namespace useradmin
