// The preview of a laid-out report: opened maximised at the page's width, showing "Página n de m",
// with buttons to print it and to save it as PDF, text, a spreadsheet (.xlsx or CSV) or rich text.
//
// How a report form uses it (a document without pages is not previewed: it prints no page):
//   reports::Document doc = reports::layout(report);
//   if (doc.pages.empty()) return;
//   reports::PreviewDialog preview(std::move(doc), m_printer, window);
//   preview.setAskPrinterSetup(ChkPrinterSetup->isChecked());
//   ui::prompter().showModal(preview);  // or preview.exec()
#pragma once

#include "reports/document.h"
#include "reports/export.h"
#include "reports/printing.h"

#include <QDialog>
#include <QPrinter>
#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QToolButton;

namespace reports {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `printer` is the report form's printer, shared with its direct print.
    PreviewDialog(Document document, ReportPrinter &printer, QWidget *parent = nullptr);

    // Whether the print button shows the printer set-up dialog first.
    void setAskPrinterSetup(bool ask) { m_askPrinterSetup = ask; }

    // Asks for the name of the file to save; empty when the user gives none. Replaceable
    // (tests, or the program's prompter); by default a file dialog.
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> chooseSaveFile;
    // Tells the user that printing or saving failed. Replaceable; by default a message box.
    std::function<void(QWidget *parent, const QString &message)> showError;

    const Document &document() const { return m_document; }
    QPrintPreviewWidget *view() const { return m_view; }
    // "Página n de m" of the page in view.
    QString pageText() const;

    void printDocument();
    // Asks for a file name and saves in `format`; a name without an extension gets the format's.
    void saveAs(ExportFormat format);

private:
    QToolButton *addButton(const QString &objectName, const QString &text, const QString &hint);
    void showPageNumber();

    Document m_document;
    ReportPrinter &m_printer;
    QPrinter m_previewPrinter;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_page = nullptr;
    bool m_askPrinterSetup = false;
};

} // namespace reports
