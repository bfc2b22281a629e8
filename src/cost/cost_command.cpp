#include "cost/cost_command.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/rights_catalogue.h"
#include "planning/engine/headless_session.h"
#include "planning/engine/plan_command.h"
#include "techdata/composition_price.h"

#include <QCommandLineParser>
#include <optional>

namespace cost {

using namespace Qt::StringLiterals;

namespace {

const QString kProgramName = u"tessaril-cost"_s;

const QString kAbout =
    u"Recalcula os preços dos quadros e das pastas pelas suas composições, na instalação indicada por\n"
    "TESSARIL_CONFIG, com a empresa da passagem de parâmetros do utilizador. A palavra-passe do utilizador\n"
    "vem de TESSARIL_USER_PASSWORD ou, sem ela, da primeira linha da entrada padrão (nunca da linha de\n"
    "comandos).\n"
    "Termina com 0 quando correu, 1 quando o acesso, os direitos ou a base de dados o recusaram, 2 para\n"
    "argumentos inválidos.\n"_s;

struct Options {
    QCommandLineOption user{u"user"_s, u"o utilizador (obrigatório)"_s, u"UTILIZADOR"_s};
    QCommandLineOption recost{
        u"recost"_s,
        u"recalcula numa só transacção o preço de cada quadro e de cada pasta pela sua composição, as linhas de "
        "matéria prima ao custo actual do artigo pelo tipo de preço dos parâmetros gerais, e mostra quantos "
        "mudaram e a maior alteração; precisa do direito de inserir nos Quadros e nas Pastas, Colas, Floco"_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"mostra esta ajuda"_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"mostra a versão"_s};

    QList<const QCommandLineOption *> all() const { return {&user, &recost, &help, &version}; }
};

// The usage line, the description and one entry per option, its help beside it.
QString usage(const Options &o)
{
    QString text = u"Utilização: tessaril-cost --user UTILIZADOR --recost\n"_s + kAbout;
    for (const QCommandLineOption *option : o.all()) {
        QStringList names;
        for (const QString &name : option->names())
            names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        QString entry = u"  "_s + names.join(u", "_s);
        if (!option->valueName().isEmpty()) entry += u' ' + option->valueName();
        text += entry.leftJustified(26) + u' ' + option->description() + u'\n';
    }
    return text;
}

// The environment's password when it is set (even empty), otherwise the reader's.
QString userPassword(const PasswordReader &readPassword)
{
    if (qEnvironmentVariableIsSet(planning::kPasswordVariable)) return qEnvironmentVariable(planning::kPasswordVariable);
    return readPassword ? readPassword() : QString();
}

// Re-costing writes every frame and paste: the user must be allowed to insert in both windows.
void recostRights(const session::RightsLookup &rights, const QString &user)
{
    for (const char *program : {"Quadros", "Pastas, Colas, Floco"}) {
        const auto row = rights.find(data::kApplication, u"Fichas Tecnicas"_s, QString::fromUtf8(program), user);
        if (!row || !session::granted(row->INSERIR))
            throw planning::SignInError(
                u"O utilizador %1 não pode recalcular os preços: falta-lhe o direito de inserir em %2"_s.arg(
                    user, QString::fromUtf8(program)));
    }
}

int recost(const QString &user, const PasswordReader &readPassword, QTextStream &out)
{
    planning::signIn(data::Config::loadDefault(), user, [&] { return userPassword(readPassword); }, recostRights);
    const techdata::Recosting outcome =
        techdata::recostPrices(data::connection(QLatin1String(data::kProgram)),
                               data::connection(QLatin1String(data::kCommercial)),
                               {techdata::Composed::Frames, techdata::Composed::Pastes});
    for (const QString &line : techdata::recostingSummary(outcome))
        out << line << '\n';
    return 0;
}

} // namespace

int runCostCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out,
                   QTextStream &err)
{
    Options o;
    QCommandLineParser parser;
    for (const QCommandLineOption *option : o.all())
        parser.addOption(*option);
    auto refuse = [&](const QString &message) {
        err << message << '\n' << usage(o);
        err.flush();
        return 2;
    };
    if (!parser.parse(QStringList{kProgramName} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return refuse(u"Argumento inválido: %1"_s.arg(parser.errorText()));
        const QString &name = unknown.constFirst();
        return refuse(u"Argumento inválido: %1%2"_s.arg(name.size() == 1 ? u"-"_s : u"--"_s, name));
    }
    if (parser.isSet(o.help)) {
        out << usage(o);
        out.flush();
        return 0;
    }
    if (parser.isSet(o.version)) {
        out << kProgramName << ' ' << QStringLiteral(TESSARIL_COST_VERSION) << '\n';
        out.flush();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"Argumento inválido: %1"_s.arg(parser.positionalArguments().constFirst()));
    const QString user = parser.value(o.user).trimmed().toUpper();
    if (user.isEmpty()) return refuse(u"Falta --user"_s);
    if (!parser.isSet(o.recost)) return refuse(u"Falta --recost"_s);

    int status = 1;
    try {
        status = recost(user, readPassword, out);
    } catch (const planning::SignInError &e) {
        err << e.message() << '\n';
    } catch (const data::DatabaseError &e) {
        err << e.message() << '\n';
    }
    planning::signOut();
    out.flush();
    err.flush();
    return status;
}

} // namespace cost
