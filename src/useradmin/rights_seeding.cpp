/*
 * Fills the rights catalogue of the application in a program database with the chapters and
 * programs it lacks. Both batches work the same way: walk the fixed list, count the rows with the
 * same key, and insert where the count is 0. Existing rows are never updated or deleted, which is
 * what makes a second run harmless.
 */
#include "useradmin/rights_seeding.h"

#include "data/rights_catalogue.h"
#include "data/sql.h"

namespace useradmin {

// Each batch is counted row by row before inserting and runs as one transaction, so that a
// failure leaves the catalogue as it was.

void seedChapters(const QSqlDatabase &db)
{
    // Nothing is final until commit() at the end, so an exception in the middle of the list drops
    // the chapters already inserted by this run.
    data::Transaction transaction(db);
    for (const QString &chapter : data::rightsChapters()) {
        const int count = data::scalar(db,
                                       QStringLiteral("SELECT COUNT(*) FROM APLICACAOCAP "
                                                      "WHERE APLICACAO = :WAPLICACAO AND CAPITULO = :WCAPITULO"),
                                       {{"WAPLICACAO", data::kApplication}, {"WCAPITULO", chapter}})
                              .toInt();
        if (count == 0)
            data::execute(
                db, QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (:WAPLICACAO, :WCAPITULO)"),
                {{"WAPLICACAO", data::kApplication}, {"WCAPITULO", chapter}});
    }
    transaction.commit();
}

void seedPrograms(const QSqlDatabase &db)
{
    data::Transaction transaction(db);
    for (const data::RightsProgram &p : data::rightsPrograms()) {
        // The key is application, chapter and program together, so the same program name under two
        // chapters gives two rows.
        const int count =
            data::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = :WAPLICACAO "
                                        "AND CAPITULO = :WCAPITULO AND PROGRAMA = :WPROGRAMA"),
                         {{"WAPLICACAO", data::kApplication}, {"WCAPITULO", p.chapter}, {"WPROGRAMA", p.program}})
                .toInt();
        if (count == 0)
            data::execute(db,
                          QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) "
                                         "VALUES (:WAPLICACAO, :WCAPITULO, :WPROGRAMA)"),
                          {{"WAPLICACAO", data::kApplication}, {"WCAPITULO", p.chapter}, {"WPROGRAMA", p.program}});
    }
    transaction.commit();
}

// The batches are two separate transactions: if the programs fail, the chapters stay, and the next
// run skips them and adds only the programs.
void seedRightsCatalogue(const QSqlDatabase &db)
{
    seedChapters(db);
    seedPrograms(db);
}

} // namespace useradmin
