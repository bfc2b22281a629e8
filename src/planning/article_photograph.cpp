#include "planning/article_photograph.h"

#include <QDir>
#include <QFileInfo>

namespace planning {

namespace {

bool leavesFolder(const QString &part)
{
    return part.contains(u'/') || part.contains(u'\\') || part.contains(QStringLiteral(".."));
}

} // namespace

QString articlePhotographFile(const QString &folder, const QString &article, const QString &extension)
{
    const QString code = article.trimmed();
    if (folder.trimmed().isEmpty() || code.isEmpty() || leavesFolder(code) || leavesFolder(extension)) return {};
    const QString place = QDir::cleanPath(QDir(QDir::fromNativeSeparators(folder.trimmed())).absolutePath());
    const QString file = QDir(place).filePath(code + u'1' + extension.trimmed());
    // Whatever the code holds, the file is a direct child of the folder.
    if (QFileInfo(file).absolutePath() != place) return {};
    return file;
}

} // namespace planning
