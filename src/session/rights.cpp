/*
 * Keeps the access flags of every rights row in a hash and answers questions about them from
 * memory. load empties the hash and refills it through add; find, mayOpen and readWindowRights
 * then read it with the same joined key. A missing row never grants: mayOpen gives false and
 * readWindowRights gives "N" throughout.
 */
#include "session/rights.h"

#include "session/session.h"
#include "data/sql.h"

namespace session {

QString RightsLookup::key(const QString &a, const QString &c, const QString &p, const QString &u)
{
    // Nothing is trimmed or case-folded: "A", "C", "P", "U" give "A;C;P;U". Storing and finding
    // must both go through here.
    return a + u';' + c + u';' + p + u';' + u;
}

void RightsLookup::load(const QSqlDatabase &program)
{
    // Needed for a reload, since add keeps the flags of a key already present.
    m_rows.clear();
    data::Query q(program, QStringLiteral("SELECT APLICACAO, CAPITULO, PROGRAMA, UTIL, ACEDER, INSERIR, ALTERAR, "
                                          "ELIMINAR, IMPORTAR, IMPRIMIR FROM APLICACAODET"));
    q.exec();
    while (q.next()) {
        add(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            {q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
             q.value(8).toString(), q.value(9).toString()});
    }
}

void RightsLookup::add(const QString &application, const QString &chapter, const QString &program, const QString &user,
                       const RightsFlags &flags)
{
    const QString k = key(application, chapter, program, user);
    // The first row of a key is the one a lookup finds.
    if (!m_rows.contains(k)) m_rows.insert(k, flags);
}

std::optional<RightsFlags> RightsLookup::find(const QString &application, const QString &chapter,
                                              const QString &program, const QString &user) const
{
    const auto it = m_rows.constFind(key(application, chapter, program, user));
    if (it == m_rows.constEnd()) return std::nullopt;
    return *it;
}

bool RightsLookup::mayOpen(const QString &application, const QString &chapter, const QString &program,
                           const QString &user) const
{
    const auto row = find(application, chapter, program, user);
    // An empty ACEDER also opens the entry, unlike granted, which wants exactly "S".
    return row && row->ACEDER != u"N";
}

RightsLookup &rights()
{
    static RightsLookup lookup;
    return lookup;
}

RightsFlags readWindowRights(const QString &chapter, const QString &program, bool baseModule)
{
    Session &s = current();
    // Set before the lookup, so they name this window even when no row is found.
    s.WCapitulo = chapter;
    s.WPrograma = program;
    const auto row = rights().find(baseModule ? s.WModulo : s.WAplicacao, chapter, program, s.WUtil);
    if (!row)
        return {QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")};
    return *row;
}

} // namespace session
