// A database login: user name and password, passed on to a connection only.
#pragma once

#include <QString>

namespace data {

struct Login {
    QString user;
    QString password;
};

} // namespace data
