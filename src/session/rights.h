// Access rights: one row of "S"/"N" flags per (application, chapter, program, user), loaded into
// memory at sign-in and looked up with exact, case-sensitive equality on the four texts.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace session {

struct RightsFlags {
    QString ACEDER, INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR;
};

// Only the exact value "S" grants.
inline bool granted(const QString &flag)
{
    return flag == u"S";
}

class RightsLookup {
public:
    // Reads every row of APLICACAODET from the program database.
    void load(const QSqlDatabase &program);
    void clear() { m_rows.clear(); }
    void add(const QString &application, const QString &chapter, const QString &program, const QString &user,
             const RightsFlags &flags);
    std::optional<RightsFlags> find(const QString &application, const QString &chapter, const QString &program,
                                    const QString &user) const;
    // The main menu's rule: an entry stays enabled unless there is no row or ACEDER is "N".
    bool mayOpen(const QString &application, const QString &chapter, const QString &program, const QString &user) const;

private:
    static QString key(const QString &a, const QString &c, const QString &p, const QString &u);
    QHash<QString, RightsFlags> m_rows;
};

// The rights of the signed-in session, loaded by sign-in.
RightsLookup &rights();

// The flags a window keeps (ReadAcessosUtil): looked up for the session's user with the
// session's application (or the base module), all "N" when there is no row. Stores the chapter
// and program in the session's WCapitulo / WPrograma.
RightsFlags readWindowRights(const QString &chapter, const QString &program, bool baseModule = false);

} // namespace session
