/*
 * Sends a laid-out document to one QPrinter that lives as long as the ReportPrinter, so choices
 * made in the set-up dialog carry over to later prints.
 */
#include "reports/printing.h"

#include "reports/paint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>

namespace reports {

ReportPrinter::ReportPrinter() : m_printer(QPrinter::HighResolution)
{
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setFullPage(true); // the layout places items from the paper's corner
    setupDialog = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

bool ReportPrinter::print(const Document &document, bool askSetup, QWidget *parent)
{
    if (askSetup && setupDialog) setupDialog(m_printer, parent); // a cancel keeps the printer as it was
    // Tested after the dialog, so a printer chosen there is kept even when there is nothing to
    // print.
    if (document.pages.empty()) return true;
    m_printer.setDocName(document.title);
    // Set again for each print and after the dialog, which works on this same printer and may have
    // changed the paper.
    m_printer.setPageSize(QPageSize(document.paper, QPageSize::Millimeter));
    m_printer.setFullPage(true);
    return paintDocument(document, m_printer);
}

} // namespace reports
