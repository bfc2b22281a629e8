// The photograph of an article in the requirements window: a file of the photograph folder named
// by the article code, the digit 1 and the photograph extension (folder "fotos", article AB100
// and ".jpg" give fotos/AB1001.jpg). A code or extension that would name a file outside the folder
// (a path separator, "..") has no photograph.
#pragma once

#include <QString>

namespace planning {

// The file's full name; empty without a folder or for a code that would leave it.
QString articlePhotographFile(const QString &folder, const QString &article, const QString &extension);

} // namespace planning
