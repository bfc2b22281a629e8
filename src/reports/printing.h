// Printing laid-out pages through QPrinter. One ReportPrinter keeps the printer chosen in its
// set-up dialog, so that later prints of the same report form go to the same printer.
#pragma once

#include "reports/document.h"

#include <QPrinter>
#include <functional>

class QWidget;

namespace reports {

class ReportPrinter {
public:
    ReportPrinter();

    QPrinter &printer() { return m_printer; }

    // Shows the printer set-up dialog; false when the user cancels it. Replaceable (tests, or
    // the program's prompter); by default a QPrintDialog.
    std::function<bool(QPrinter &, QWidget *parent)> setupDialog;

    // Prints the document on A4 with the document's title as the job's name. With
    // `askSetup` the set-up dialog comes first; when it is cancelled the document still goes
    // to the printer chosen before, as the listings' print buttons do. A document without pages
    // prints nothing. False when the printer cannot be opened.
    bool print(const Document &document, bool askSetup, QWidget *parent = nullptr);

private:
    QPrinter m_printer;
};

} // namespace reports
