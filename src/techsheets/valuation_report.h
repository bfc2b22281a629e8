// TTESSFPR025, the report form of the technical-sheet window: the costing of one sheet as the page
// "Valorização" shows it. One block per component (its figures, then its breakdown lines), the
// whole sheet's figures last, and the parts that counted 0 under them; previewed (and from there
// printed or saved as PDF) or printed.
#pragma once

#include "data/module_instance.h"
#include "reports/document.h"
#include "reports/printing.h"
#include "reports/report.h"
#include "techsheets/sheet_costing.h"

#include <QMap>

class QWidget;

namespace techsheets {

// What the report prints: the costing, what it was asked with, and the components' names.
struct ValuationPrint {
    CostingResult result;
    CostingInput input;
    QMap<int, QString> componentNames;
};

class TTESSFPR025 : public data::ModuleInstance<TTESSFPR025> {
public:
    static constexpr const char *kName = "TTESSFPR025";
    static inline const QString kCaption = QStringLiteral("Valorização da Ficha Técnica");
    TTESSFPR025();

    static reports::Report report(const ValuationPrint &costing);
    static reports::Document document(const ValuationPrint &costing);

    void preview(const ValuationPrint &costing, QWidget *parent);
    // Prints on the printer chosen last, after its set-up dialog when asked; false when the printer
    // could not be opened.
    bool print(const ValuationPrint &costing, QWidget *parent, bool askPrinterSetup);
    reports::ReportPrinter &printer() { return m_printer; }

private:
    reports::ReportPrinter m_printer;
};

// The figures and amounts as the page and the report show them: two decimals, "1.234,57".
QString costText(double value);
// The amounts of the breakdown lines, a small share of a unit's cost each: four decimals, "0,0025".
QString amountText(double value);
// Quantities and prices of the breakdown: up to five decimals, "0,00833".
QString quantityText(double value);

} // namespace techsheets
