// The photograph of a design: at most one image file per design, named by its number and the
// photograph extension in the photograph folder of the commercial parameters ("fotos", ".Jpg":
// fotos/1234.Jpg). No column of DESENHO names the file; the number alone links them. The file
// never lies outside the folder: an extension that holds a path separator or ".." is refused.
#pragma once

#include <QImage>
#include <QString>

namespace techdata {

class DesignPhotograph {
public:
    DesignPhotograph(const QString &folder, const QString &extension);

    bool hasFolder() const { return !m_folder.isEmpty(); }
    // Why the parameters name no usable place (empty when they do).
    QString refusal() const { return m_refusal; }
    // The full name of the design's file; empty while refused or without a folder.
    QString fileOf(qlonglong design) const;
    bool existsFor(qlonglong design) const;
    // The design's image; a null image when there is no readable file.
    QImage imageOf(qlonglong design) const;

    // Copies `source` to the design's file, replacing one already there. The copy is written to a
    // temporary file in the folder and renamed into place, so a failed copy leaves the old file
    // (or none) and never half a photograph. The folder is made when it does not exist. Returns
    // the message that tells what failed, empty on success.
    QString copyFrom(const QString &source, qlonglong design) const;
    // Deletes the design's file; the message when it cannot, empty on success.
    QString remove(qlonglong design) const;

private:
    QString m_folder; // absolute, empty without one
    QString m_extension;
    QString m_refusal;
};

} // namespace techdata
