// Shared by the user-administration tests: a fresh installation with the recording prompter,
// the program connection of UTILTESSARIL, and the moves an operator makes in its windows.
#pragma once

#include "data/connections.h"
#include "data/sql.h"
#include "support/installation.h"
#include "support/user_driving.h"
#include "useradmin/admin_common.h"

#include <QtTest>

namespace uatest {

inline ui::RecordingPrompter *installRecorder()
{
    return testsupport::installRecordingPrompter();
}

// The program database of company 1 under UTILTESSARIL's connection, as the company choice opens it.
inline void openProgramDatabase(testsupport::Installation &inst)
{
    data::openConnection(inst.config(), useradmin::programConnection(), inst.company().programAlias, inst.login());
}

inline QSqlDatabase adminDb()
{
    return data::connection(useradmin::programConnection());
}

inline int count(const QSqlDatabase &db, const QString &sql,
                 std::initializer_list<std::pair<const char *, QVariant>> values = {})
{
    return data::scalar(db, sql, values).toInt();
}

inline QString text(const QSqlDatabase &db, const QString &sql,
                    std::initializer_list<std::pair<const char *, QVariant>> values = {})
{
    return data::scalar(db, sql, values).toString();
}

using testsupport::child;
using testsupport::click;
using testsupport::clickCell;
using testsupport::clickEdit;
using testsupport::focused;
using testsupport::rowOf;
using testsupport::showActive;
using testsupport::tab;
using testsupport::type;

} // namespace uatest
