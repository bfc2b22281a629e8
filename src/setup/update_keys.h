// The publisher's keys of the program updates: tessaril-setup keygen and sign-update.
#pragma once

#include <QByteArray>
#include <QString>

namespace setup {

// Writes a new Ed25519 key pair: the secret key to `secretPath`, created readable and writable by
// its owner only, and the public key to `secretPath` + ".pub". Neither file may exist yet.
// Returns the public key as text (for public_key in [update] of tessaril.ini). Throws
// data::DatabaseError naming the file.
QByteArray writeKeyPair(const QString &secretPath);
// Writes the detached signature of the setup program to `setupPath` + ".sig", signed with the
// secret key of `secretPath`. Returns the signature's path. Throws data::DatabaseError.
QString signSetup(const QString &secretPath, const QString &setupPath);

} // namespace setup
