/*
 * Reads a text file line by line, keeping the latest line cut to the given width, and reports an
 * unreadable file or an empty line through the status instead of throwing.
 */
#include "data/identity_file.h"

#include <QFile>
#include <QTextStream>

namespace data {

IdentityValue readIdentityFile(const QString &path, int width)
{
    IdentityValue result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.status = IdentityValue::Status::FileError;
        result.error = QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(path, file.errorString());
        return result;
    }
    QTextStream in(&file);
    bool anyLine = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        anyLine = true;
        if (line.isEmpty()) {
            // The value already read stays: "PC1" and then an empty line gives value "PC1" with
            // status EmptyLine, so callers must test the status first.
            result.status = IdentityValue::Status::EmptyLine;
            return result;
        }
        result.value = line.left(width);
    }
    // A file without any line reads as one empty line.
    if (!anyLine) result.status = IdentityValue::Status::EmptyLine;
    return result;
}

} // namespace data
