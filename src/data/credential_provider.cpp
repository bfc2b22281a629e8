#include "data/credential_provider.h"

#include "data/errors.h"

#include <QCoreApplication>
#include <QLibrary>

namespace data {

QString defaultCredentialProvider()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libtessaril-credentials.so");
}

Login generalLogin(const Config &config)
{
    const QString path =
        config.credentialProvider().isEmpty() ? defaultCredentialProvider() : config.credentialProvider();
    QLibrary library(path);
    using Entry = const char *(*)();
    const auto user = reinterpret_cast<Entry>(library.resolve("tessaril_credential_1"));
    const auto password = reinterpret_cast<Entry>(library.resolve("tessaril_credential_2"));
    if (!user || !password)
        throw DatabaseError(QStringLiteral("Não foi possível carregar o fornecedor de credenciais %1.").arg(path));
    const char *u = user();
    const char *p = password();
    if (!u || !p)
        throw DatabaseError(QStringLiteral("O fornecedor de credenciais não forneceu o acesso à base de dados geral "
                                           "(ficheiro de credenciais em falta ou legível por outros utilizadores)."));
    // The library stays loaded for the run: the texts belong to it.
    return {QString::fromUtf8(u), QString::fromUtf8(p)};
}

} // namespace data
