// The internal requisition's document without widgets: its copy queue (FRNENCIMPR), the printed
// flag and the banded report of the copies, header lines and requisition lines. The report form
// TTESSFPR040REQ previews it; tessaril-plan writes it to a PDF file.
#pragma once

#include "planning/engine/requirements.h"
#include "reports/document.h"
#include "reports/report.h"

#include <QColor>
#include <QSqlDatabase>
#include <functional>

namespace planning {

inline const QString kRequisitionDocumentCaption = QStringLiteral("Emissão de Requisição Interna");
inline const QString kNoStockParameters = QStringLiteral("PARÂMETROS GERAIS DE APROVISIONAMENTO INEXISTENTES !!!");
inline const QString kArticleMissing = QStringLiteral("Artigo Inexistente : ");
inline const QString kRequisitionStatus = QStringLiteral("Requisição nº : ");

// The colour a header line's colour name gives ("Azul", "Verde Limão", ...), or `designed` for any
// other name, one in other letter case included.
QColor headerColour(const QString &name, const QColor &designed);
// The style of a header line from its bold and italic flags ("S"/"N"); any other pair leaves
// `designed` as it is.
reports::TextStyle headerStyle(const QString &bold, const QString &italic, const reports::TextStyle &designed);

// Told what the print routine says: the message and whether a beep comes first.
using PrintMessage = std::function<void(const QString &message, bool beep)>;

class RequisitionDocument {
public:
    // `commercial` is the commercial connection, reaching the program database as TESSARIL..
    RequisitionDocument(PlanSession session, QSqlDatabase commercial);

    // Prints requisition `number` of the session's user: queues a copy per copy name of the stock
    // parameters, marks the requisition printed, lays the copies out and hands the document to
    // `show` (the preview, or a file) while the copies are queued, then empties the queue.
    // `status` is told "Requisição nº : N" while it runs and an empty text at the end.
    void print(int number, const PrintMessage &tell, const std::function<void(const reports::Document &)> &show,
               const std::function<void(const QString &)> &status = {});

private:
    QStringList copyNames(const PrintMessage &tell, int &priceDecimals) const;
    void queueCopies(int number, const QStringList &names);
    reports::Report report(int number, const QStringList &names, int priceDecimals) const;
    void tellMissingArticles(int number, const PrintMessage &tell) const;

    QSqlDatabase m_db;
    PlanSession m_session;
};

} // namespace planning
