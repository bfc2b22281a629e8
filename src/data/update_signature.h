// Publisher signatures of the program's setup files: Ed25519 key pairs and detached signatures
// (libsodium), and the text form in which keys are kept in key files and in tessaril.ini.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace data::signature {

struct KeyPair {
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes
};

// A new random key pair. Throws DatabaseError when the crypto library cannot start.
KeyPair generateKeyPair();
// The detached signature (64 bytes) of `message` with a 64-byte secret key.
QByteArray sign(const QByteArray &message, const QByteArray &secretKey);
// Whether `signature` is the detached signature of `message` under `publicKey`; false for any
// signature or key of the wrong size.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

// Keys as text: the raw bytes in base64, one line.
QByteArray keyText(const QByteArray &key);
// The key a text holds, when it is base64 of exactly the size of a public or secret key.
std::optional<QByteArray> publicKeyFromText(const QByteArray &text);
std::optional<QByteArray> secretKeyFromText(const QByteArray &text);

} // namespace data::signature
