#include "app/sign_in.h"

#include "session/session.h"
#include "data/credential_provider.h"
#include "data/errors.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"

namespace app {

namespace {

QSqlDatabase general()
{
    return data::connection(QLatin1String(data::kGeneral));
}

SignInFailure stop(const QString &message)
{
    return {message, false};
}

} // namespace

void connectGeneral(const data::Config &config)
{
    const data::Login login = data::generalLogin(config);
    data::openConnection(config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), login);
    data::requireCompleteInstallation({{general(), data::schema::Database::General, QStringLiteral("VIDAVAVUD")}});
}

std::optional<SignInFailure> signIn(const data::Config &config, DataModules &modules)
{
    session::Session &s = session::current();
    try {
        // The hand-off of this computer; without one every value is empty or zero.
        data::Query handOff(general(),
                            QStringLiteral("SELECT UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                                           "WHERE APLICACAO = 'GESTAO DE TESSARIL' AND COMP_NAME = :XCompStr"));
        handOff.bind(QStringLiteral("XCompStr"), s.WCompName).exec();
        QString util, ano, handedPassword;
        QDateTime date;
        int empNro = 0;
        if (handOff.next()) {
            util = handOff.value(0).toString();
            empNro = handOff.value(1).toInt();
            ano = handOff.value(2).toString();
            date = handOff.value(3).toDateTime();
            handedPassword = handOff.value(4).toString();
        }

        // The company.
        data::Query company(general(), QStringLiteral("SELECT EMPNRO, NOME, BDESPECIF01, BDFACTURA, BDCONTAB "
                                                      "FROM EMPRESAS WHERE EMPNRO = :WEmpNro"));
        company.bind(QStringLiteral("WEmpNro"), empNro).exec();
        if (!company.next()) return stop(QStringLiteral("Empresa Inexistente : %1").arg(empNro));

        // Session values.
        s.WUtil = util.left(15);
        s.WData = date;
        s.WAno = ano.left(4);
        s.WEmpNom = company.value(1).toString();
        s.WEmpNro = company.value(0).toInt();
        s.programAlias = company.value(2).toString();
        s.commercialAlias = company.value(3).toString();
        s.accountingAlias = company.value(4).toString();

        // The company's databases must be named.
        if (s.programAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Específica Inexistente ..."));
        if (s.commercialAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Facturação Inexistente ..."));
        if (s.accountingAlias.isEmpty()) return stop(QStringLiteral("Base de Dados Contabilidade Inexistente ..."));

        // The user's database login for the company.
        data::Query login(general(), QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD "
                                                    "WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
        login.bind(QStringLiteral("WUtil"), s.WUtil).bind(QStringLiteral("WEmpNro"), s.WEmpNro).exec();
        if (!login.next() || login.value(0).toString().isEmpty())
            return stop(QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema"));
        s.WDbLogin = {login.value(0).toString(), login.value(1).toString()};

        // The data modules, which connect the company's databases.
        if (s.dataModules) modules.release();
        s.dataModules = false;
        modules.create(config, {s.programAlias, s.commercialAlias, s.accountingAlias}, s.WDbLogin);
        s.dataModules = true;
        using data::schema::Database;
        data::requireCompleteInstallation(
            {{data::connection(QLatin1String(data::kProgram)), Database::Program, s.programAlias},
             {data::connection(QLatin1String(data::kCommercial)), Database::Commercial, s.commercialAlias},
             {data::connection(QLatin1String(data::kAccounting)), Database::Accounting, s.accountingAlias}});

        // The user and the password.
        data::Query user(modules.database->DbTess(),
                         QStringLiteral("SELECT NRO, PASSWOR FROM UTILIZADORES WHERE NRO = :WUtil"));
        user.bind(QStringLiteral("WUtil"), s.WUtil).exec();
        if (!user.next()) return stop(QStringLiteral("Utilizador Inexistente : %1").arg(s.WUtil).left(40));
        if (!data::verifyPassword(handedPassword, user.value(1).toString()))
            return stop(QStringLiteral("Palavra-passe Inválida"));
    } catch (const data::DatabaseError &e) {
        return SignInFailure{e.message(), true};
    }
    return std::nullopt;
}

} // namespace app
