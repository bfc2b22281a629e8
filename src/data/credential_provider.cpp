#include "data/credential_provider.h"

#include "data/errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace data {

QString defaultCredentialProvider()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libtessaril-credentials.so");
}

Login generalLogin(const Config &config)
{
    config.requireFile();
    // The configuration names the library, and the library runs inside the program: neither may
    // be changed by others than their owners.
    config.requireSafe();
    const QString path =
        config.credentialProvider().isEmpty() ? defaultCredentialProvider() : config.credentialProvider();
    if (QFileInfo::exists(path) && writableByOthers(path))
        throw DatabaseError(QStringLiteral("O fornecedor de credenciais %1 pode ser alterado por outros utilizadores "
                                           "além do seu dono; retire-lhes a permissão de escrita (chmod go-w).")
                                .arg(path));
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
