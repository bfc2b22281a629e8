// What the update server's information file says and how it is read: the newest version and the
// setup program that installs it. The file is UTF-8 text of "key=value" lines; blank lines and
// lines starting with "#" are ignored, other keys too:
//   version=01.005
//   setup=SetupTessaril.exe
#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace app {

// The information file of a computer type: "S" computers read UTessaril.txt, every other type
// UTessaril_MP.txt.
QString informationFilePath(const QString &computerType);
// The folder of the server that holds the setup programs and their signatures.
inline const QString kSetupFolder = QStringLiteral("/downloads/");

struct UpdateInformation {
    QString version;
    QString setupName;
};

// The file's version and setup name, or why it cannot be used: a key is missing, the version is
// not numbers separated by dots, or the setup name is not a plain file name (no folder, no "..").
std::variant<UpdateInformation, QString> readInformationFile(const QByteArray &content);

// Versions compared by their numbers, dot-separated part by part ("01.010" > "01.004", "01.1" ==
// "01.001", a missing part counts as 0): negative, 0 or positive as a is older, equal or newer.
// Nothing when either is not a version.
std::optional<int> compareVersions(const QString &a, const QString &b);

// A setup name that stays inside the download folder: not empty, no path separator, drive colon,
// control character or "..", and not starting with a dot.
bool isPlainFileName(const QString &name);

} // namespace app
