// TTESSFPR026 "Listagem de Ficha Técnica": the full technical sheet of every row the sheet listing
// selects. For each row (one sheet and component): the sheet band with its classification and
// quality blocks, the machine rows with their one to three materials, the colour rows with their
// pastes; the page footer on every page. Also the listing statement that the listing window
// TTESSF026 and this report share.
#pragma once

#include "data/dataset.h"
#include "data/module_instance.h"
#include "data/sql.h"
#include "reports/document.h"
#include "reports/printing.h"
#include "reports/report.h"

#include <QDate>
#include <QString>
#include <memory>

class QWidget;

namespace techsheets {

// The listing's orders, as its radio buttons give them.
enum class SheetOrder { Date, Service, Customer };

// What the listing selects: every bound included, the two patterns as LIKE patterns.
struct SheetLimits {
    static inline const QString kHighestArticle = QStringLiteral("ZZZZZZZZZZZZZZZZ");
    static constexpr qlonglong kHighestNumber = 999999999;

    qlonglong customerFrom = 1, customerTo = kHighestNumber;
    qlonglong sheetFrom = 1, sheetTo = kHighestNumber;
    QString articleFrom, articleTo = kHighestArticle;
    QDate dateFrom, dateTo;
    QString customerName = QStringLiteral("%");
    QString serviceDesignation = QStringLiteral("%");
    SheetOrder order = SheetOrder::Customer;

    // The defaults of every activation: everything, opened on `sessionDate`, by customer.
    static SheetLimits defaults(const QDate &sessionDate);
};

// The listing statement (on the commercial connection, the sheets and frames reached through
// TESSARIL..): a sheet row whose frame, customer or service article is missing is not listed.
// The components of one sheet follow each other within the order.
QString sheetListingSql(SheetOrder order);
// The ten parameters of the statement from the limits.
void bindSheetLimits(data::Dataset &listing, const SheetLimits &limits);

class TTESSFPR026 : public data::ModuleInstance<TTESSFPR026> {
public:
    static constexpr const char *kName = "TTESSFPR026";
    TTESSFPR026();
    ~TTESSFPR026();
    TTESSFPR026(const TTESSFPR026 &) = delete;
    TTESSFPR026 &operator=(const TTESSFPR026 &) = delete;

    static inline const QString kCaption = QStringLiteral("Listagem de Ficha Técnica");

    // The report's own listing: the sheets selected, in the listing's order.
    data::Dataset FICTECMAS;

    // Reads the listing for the limits and opens what the bands read; close() closes what open()
    // opened, leaving open what was open before.
    void open(const SheetLimits &limits);
    void close();

    // The report over the listing as it stands; its bands read the data module's sheets, colours,
    // designs, print types and components, so lay it out between open() and close().
    reports::Report report();
    reports::Document document();

    // The preview, from which the pages may be printed and saved; a selection without rows still
    // shows its page.
    void preview(QWidget *parent, bool askPrinterSetup);
    // Prints on the printer chosen last, after its set-up dialog when asked. False when the
    // printer could not be opened.
    bool print(QWidget *parent, bool askPrinterSetup);
    reports::ReportPrinter &printer() { return m_printer; }

private:
    struct Bands;
    // Moves the data module's datasets to a listing row's sheet, component, design and print
    // type; false when the sheet row is not there any more.
    bool positionOn(const reports::RowRef &row);

    // FICTECMAQUINAS: the machine rows of one listed row (the sheet window's machine list), read
    // for each row by one statement prepared when the report opens.
    std::unique_ptr<data::Query> m_machines;
    reports::ReportPrinter m_printer;
    QList<data::Dataset *> m_opened;
    QVariantList m_positioned; // sheet and component the data module is on
    bool m_positionFound = false;
};

} // namespace techsheets
