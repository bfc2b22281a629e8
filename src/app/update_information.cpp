/*
 * Turns the text of the server's information file into a version and a setup name, or into a
 * message saying why it cannot be used, and compares two versions. Reading and comparing share one
 * parser of dotted numbers, so a version the reader accepts is also one the comparison can parse.
 * The functions keep no state between calls.
 */
#include "app/update_information.h"

#include <QList>
#include <algorithm>
#include <QStringList>

namespace app {

namespace {

// Gives "01.005" as {1, 5}. One bad part rejects the whole text, and an empty part is bad, so "",
// "1." and "1..2" all give nothing.
std::optional<QList<qulonglong>> versionParts(const QString &version)
{
    const QStringList parts = version.trimmed().split(u'.');
    QList<qulonglong> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        // Digits only: no sign, no spaces, at most 18 of them (no overflow).
        const bool digits = !part.isEmpty() && part.size() <= 18 &&
                            std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const qulonglong n = part.toULongLong(&ok);
        if (!digits || !ok) return std::nullopt;
        numbers << n;
    }
    return numbers;
}

} // namespace

QString informationFilePath(const QString &computerType)
{
    return computerType == u"S" ? QStringLiteral("/Downloads/AppControls/UTessaril.txt")
                                : QStringLiteral("/Downloads/AppControls/UTessaril_MP.txt");
}

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    const auto x = versionParts(a), y = versionParts(b);
    if (!x || !y) return std::nullopt;
    // The shorter version is padded with zeros: "01.1" against "01.1.2" is equal for two parts,
    // then 0 is below 2 and the result is -1.
    for (qsizetype i = 0; i < std::max(x->size(), y->size()); ++i) {
        const qulonglong p = x->value(i, 0), q = y->value(i, 0);
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(QLatin1String(".."))) return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c == u'\x7f';
    });
}

std::variant<UpdateInformation, QString> readInformationFile(const QByteArray &content)
{
    UpdateInformation info;
    for (const QString &rawLine : QString::fromUtf8(content).split(u'\n')) {
        // Trimming also drops the "\r" that Windows line ends leave before each "\n".
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        // Only the first "=" separates, so a value may contain more of them. A repeated key keeps
        // its last value.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"version")
            info.version = value;
        else if (key == u"setup")
            info.setupName = value;
    }
    // An empty value counts as a missing key. The version is checked first, so a file with both
    // keys wrong reports only the version.
    if (info.version.isEmpty()) return QStringLiteral("falta a versão (version=)");
    if (!versionParts(info.version)) return QStringLiteral("a versão \"%1\" não é uma versão").arg(info.version);
    if (info.setupName.isEmpty()) return QStringLiteral("falta o programa de instalação (setup=)");
    if (!isPlainFileName(info.setupName))
        return QStringLiteral("o programa de instalação \"%1\" não é um simples nome de ficheiro").arg(info.setupName);
    return info;
}

} // namespace app
