// The computer's identity files: one value per line, the last line read wins.
#pragma once

#include <QString>

namespace data {

struct IdentityValue {
    enum class Status { Ok, EmptyLine, FileError };
    Status status = Status::Ok;
    QString value;
    QString error; // the file error, for FileError
};

// Reads the file to its end, each line cut to `width` characters; an empty line stops the read.
IdentityValue readIdentityFile(const QString &path, int width);

} // namespace data
