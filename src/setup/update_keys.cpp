/*
 * Creates the key pair used to sign setup programs and writes detached signatures with it. Key
 * generation, text conversion and signing come from data::signature; the code here handles the
 * files around them and reports their failures as data::DatabaseError through fail(). A key
 * written by writeKeyPair has to exist before signSetup can run, because signSetup reads that
 * secret text back.
 */
#include "setup/update_keys.h"

#include "data/errors.h"
#include "data/update_signature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {

namespace {

[[noreturn]] void fail(const QString &what, const QString &path, const QString &why)
{
    throw data::DatabaseError(QStringLiteral("%1 %2: %3.").arg(what, path, why));
}

// Overwrites a secret held in memory once it is no longer needed.
void wipe(QByteArray &secret)
{
    secret.fill('\0');
}

} // namespace

QByteArray writeKeyPair(const QString &secretPath)
{
    const QString publicPath = secretPath + QStringLiteral(".pub");
    // Both paths are checked before a key is generated, so an existing public key stops the run
    // before a new secret is written beside it.
    for (const QString &path : {secretPath, publicPath})
        if (QFileInfo::exists(path))
            fail(QStringLiteral("Não se substitui a chave"), path, QStringLiteral("o ficheiro já existe"));
    data::signature::KeyPair pair = data::signature::generateKeyPair();
    QByteArray secretText = data::signature::keyText(pair.secretKey) + '\n';
    wipe(pair.secretKey);
    // Created with owner-only permissions, so that the key is never readable by others, not even
    // for a moment.
    QFile secret(secretPath);
    if (!secret.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("Não foi possível criar a chave secreta"), secretPath, secret.errorString());
    // The flush makes a write error, such as a full disk, show up here, while the partial file can
    // still be removed.
    const bool written = secret.write(secretText) == secretText.size() && secret.flush();
    wipe(secretText);
    secret.close();
    if (!written) {
        // A leftover file would make the next attempt stop at the existence check.
        secret.remove();
        fail(QStringLiteral("Não foi possível escrever a chave secreta"), secretPath, secret.errorString());
    }
    const QByteArray publicText = data::signature::keyText(pair.publicKey);
    QFile pub(publicPath);
    // The expected count is one more than the text because of the added newline.
    if (!pub.open(QIODevice::WriteOnly | QIODevice::NewOnly) || pub.write(publicText + '\n') != publicText.size() + 1)
        fail(QStringLiteral("Não foi possível escrever a chave pública"), publicPath, pub.errorString());
    return publicText;
}

QString signSetup(const QString &secretPath, const QString &setupPath)
{
    QFile secretFile(secretPath);
    if (!secretFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler a chave secreta"), secretPath, secretFile.errorString());
    QByteArray secretText = secretFile.readAll();
    std::optional<QByteArray> secret = data::signature::secretKeyFromText(secretText);
    wipe(secretText);
    if (!secret)
        fail(QStringLiteral("A chave secreta"), secretPath,
             QStringLiteral("não é uma chave escrita pelo tessaril-setup keygen"));
    QFile setupFile(setupPath);
    if (!setupFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler o programa de instalação"), setupPath, setupFile.errorString());
    const QByteArray signature = data::signature::sign(setupFile.readAll(), *secret);
    wipe(*secret);
    const QString signaturePath = setupPath + QStringLiteral(".sig");
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier signature as it was.
    QSaveFile out(signaturePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        fail(QStringLiteral("Não foi possível escrever a assinatura"), signaturePath, out.errorString());
    return signaturePath;
}

} // namespace setup
