// Names and looks shared by the windows of UTILTESSARIL.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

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

inline const QColor kWindowColour(175, 202, 228);
inline const QColor kHighlightColour(255, 255, 128);

// Fills the widget's background with a colour.
void paintBackground(QWidget *widget, const QColor &colour);

} // namespace useradmin
