// The chapters and programs of the application whose rights are kept per user, in menu order.
#pragma once

#include <QList>
#include <QString>

namespace data {

inline const QString kApplication = QStringLiteral("GESTAO TESSARIL");
inline const QString kBaseModule = QStringLiteral("MODULO BASE");

struct RightsProgram {
    QString chapter;
    QString program;
};

// The three chapters, in order.
const QList<QString> &rightsChapters();
// The fifteen programs of the main menu, in order.
const QList<RightsProgram> &rightsPrograms();

} // namespace data
