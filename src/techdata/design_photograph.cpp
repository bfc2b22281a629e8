/*
 * Finds, reads, replaces and deletes the one image file that belongs to a design. The constructor
 * turns the folder into an absolute path and records a refusal when the extension could lead
 * elsewhere; fileOf() then builds the name, and existsFor(), imageOf(), copyFrom() and remove()
 * all go through it. An empty name from fileOf() means there is no usable place, which the readers
 * treat as no photograph. Nothing changes after construction, so changed parameters need a new
 * object.
 */
#include "techdata/design_photograph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace techdata {

DesignPhotograph::DesignPhotograph(const QString &folder, const QString &extension) : m_extension(extension)
{
    // fileOf() compares this text with the folder of the name it builds, so it has to be absolute
    // and clean: "/dados/x/../fotos/" becomes "/dados/fotos". A blank folder leaves m_folder
    // empty, and fileOf() then returns an empty name.
    if (!folder.trimmed().isEmpty()) m_folder = QDir::cleanPath(QDir(folder.trimmed()).absolutePath());
    if (extension.contains(u'/') || extension.contains(u'\\') || extension.contains(QStringLiteral("..")))
        m_refusal = QStringLiteral("Extensão das fotografias inválida nos parâmetros : \"%1\"").arg(extension);
}

QString DesignPhotograph::fileOf(qlonglong design) const
{
    if (m_folder.isEmpty() || !m_refusal.isEmpty()) return {};
    const QString file = QDir(m_folder).filePath(QString::number(design) + m_extension);
    // Whatever the parameters hold, the file is a direct child of the folder.
    if (QFileInfo(file).absolutePath() != m_folder) return {};
    return file;
}

bool DesignPhotograph::existsFor(qlonglong design) const
{
    const QString file = fileOf(design);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

QImage DesignPhotograph::imageOf(qlonglong design) const
{
    if (!existsFor(design)) return {};
    QImageReader reader(fileOf(design));
    // The content decides the format: a JPEG kept under ".Bmp" still shows.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QString DesignPhotograph::copyFrom(const QString &source, qlonglong design) const
{
    if (!m_refusal.isEmpty()) return m_refusal;
    const QString target = fileOf(design);
    if (target.isEmpty()) return QStringLiteral("Ainda não indicou a Localização do Arquivo ...");
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("Não foi possível criar a pasta das fotografias : %1").arg(QDir::toNativeSeparators(m_folder));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o ficheiro : %1").arg(QDir::toNativeSeparators(source));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível gravar a fotografia : %1 (%2)")
            .arg(QDir::toNativeSeparators(target), out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) break;
        // A short write, as on a full disk, ends the loop. QSaveFile remembers the error, so
        // commit() below fails and the old photograph stays.
        if (out.write(chunk) != chunk.size()) break;
    }
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        out.cancelWriting();
        return QStringLiteral("Não foi possível gravar a fotografia : %1 (%2)")
            .arg(QDir::toNativeSeparators(target), in.error() != QFileDevice::NoError ? in.errorString()
                                                                                      : out.errorString());
    }
    return {};
}

QString DesignPhotograph::remove(qlonglong design) const
{
    if (!m_refusal.isEmpty()) return m_refusal;
    QFile file(fileOf(design));
    if (!file.remove())
        return QStringLiteral("Não foi possível eliminar o ficheiro : %1 (%2)")
            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return {};
}

} // namespace techdata
