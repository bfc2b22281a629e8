#include "app/version_upgrade.h"

#include "data/errors.h"

namespace app {

QString unknownVersionMessage(const QString &version)
{
    return QStringLiteral("Versão da base de dados desconhecida : \"%1\". A actualização não pode continuar; "
                          "contacte o seu Gestor de Sistema.")
        .arg(version);
}

QString checkVersion(TDTVERSAO &scripts, int empNro)
{
    scripts.CR_APLICACAOCAP();
    scripts.CR_APLICACAOMST();
    scripts.TESTACTUAL_VERSAO(empNro);
    scripts.TESTACTUAL_VERSAOTESS(empNro);
    return scripts.ACTUAL_VERSAO(empNro).value_or(QString());
}

void ActualizaVersao(TDTVERSAO &scripts, const QString &recorded, int empNro, const QDateTime &workingDate,
                     const std::function<void(const QString &)> &showing)
{
    if (recorded == kProgramVersion) return;
    // A version of another form, or above the program's, matches no step: stop instead of looping.
    const auto from = TDTVERSAO::stepOf(recorded);
    if (!from) throw data::DatabaseError(unknownVersionMessage(recorded));
    const int target = *TDTVERSAO::stepOf(kProgramVersion);
    scripts.CR_APLICACAOCAP();
    scripts.CR_APLICACAOMST();
    for (int step = *from + 1; step <= target; ++step) {
        const QString reaching = QStringLiteral("01.%1").arg(step, 3, 10, QLatin1Char('0'));
        if (showing) showing(reaching);
        scripts.runStep(step, empNro);
    }
    // ActVersao: the recorded version moves only once every step has run.
    scripts.UPACTUAL_VERSAO(kProgramVersion, workingDate, empNro);
}

} // namespace app
