/*
 * Prints one internal requisition by giving the report builder two callbacks, one that sends its
 * messages to the prompter and one that shows the resulting document in a modal preview.
 */
#include "planning/requisition_document.h"

#include "reports/preview.h"
#include "ui/prompter.h"

namespace planning {

void TTESSFPR040REQ::PrintRout(const PlanSession &session, const QSqlDatabase &commercial, int number, QWidget *parent,
                               const std::function<void(const QString &)> &status)
{
    RequisitionDocument(session, commercial)
        .print(
            number,
            [](const QString &message, bool beep) {
                if (beep) ui::prompter().beep();
                ui::prompter().message(message);
            },
            [&](const reports::Document &document) {
                // A document without pages opens no preview.
                if (document.pages.empty()) return;
                reports::PreviewDialog preview(document, m_printer, parent);
                ui::prompter().showModal(preview);
            },
            status);
}

} // namespace planning
