// A PostgreSQL database of its own on the test cluster, for one installation a benchmark writes,
// dropped when this goes unless it is kept.
#pragma once

#include "support/installation.h"

#include <QString>

namespace testsupport {

class ScratchDatabase {
public:
    // The database is named `prefix` and a random number: our own text, never outside input.
    ScratchDatabase(const PgServer &server, const QString &prefix);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QString name() const { return m_name; }
    // Left in place at the end, for looking at it afterwards.
    void keep() { m_kept = true; }

private:
    void admin(const QString &statement);

    PgServer m_server;
    QString m_name;
    bool m_kept = false;
};

} // namespace testsupport
