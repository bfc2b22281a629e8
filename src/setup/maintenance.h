// Checking, backing up and restoring the databases of an installation.
#pragma once

#include "data/config.h"
#include "data/login.h"
#include "data/schema.h"

#include <QList>
#include <QStringList>

namespace setup {

// A database of an installation: the general one, or one of a company's three.
struct InstalledDatabase {
    QString alias;
    data::schema::Database role;
};

// The general database and the databases of every company its EMPRESAS table lists, each alias
// once. Throws data::DatabaseError when the general database cannot be read.
QList<InstalledDatabase> installedDatabases(const data::Config &config, const data::Login &login);

struct DatabaseCheck {
    InstalledDatabase database;
    QStringList problems; // empty when the database is sound
};

// Checks every database of the installation: SQLite's integrity check (SQLite files), the
// declared tables and columns against the database's catalogue (every backend) and setup's
// completion mark. A database that cannot be opened is reported as such.
QList<DatabaseCheck> checkInstallation(const data::Config &config, const data::Login &login);

// The description file of a backup folder: one group per alias with the file holding its copy
// and the database's role.
inline const QString kBackupManifest = QStringLiteral("backup.ini");

// Copies every database of a SQLite installation into `folder` (new or empty): one file per
// alias, ALIAS.db, each a consistent copy made with SQLite's online backup while the programs may
// be running, and the description file, written last. Throws data::DatabaseError.
void backupInstallation(const data::Config &config, const QString &folder);

// Puts the databases of a backup folder back into the files the configuration names for their
// aliases. Refused, with nothing written, while a program holds a session (a PARAMTMP row in a
// program database of the installation), and when the backup is incomplete or damaged. Throws
// data::DatabaseError.
void restoreInstallation(const data::Config &config, const QString &folder);

} // namespace setup
