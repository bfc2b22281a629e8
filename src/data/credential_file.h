// The credential file: the general database's login in an ini file that only its owner may read
// or write. Setup writes it; the default credential provider and tessaril-plan read it. Only
// Qt Core is used here, so the provider library can be built from this file alone.
#pragma once

#include "data/login.h"

#include <optional>

namespace data {

// True when anyone but the file's owner may read or write it.
bool credentialFileOpenToOthers(const QString &path);

// The login the file holds; nothing when the file is missing, unreadable or has no user entry.
// Files written by earlier versions are read as well.
std::optional<Login> readCredentialFile(const QString &path);

// Writes the login into the file, which only its owner may read or write, before and after the
// values are written. Returns false when the file cannot be written.
bool writeCredentialFile(const QString &path, const Login &login);

} // namespace data
