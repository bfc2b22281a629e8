// The report form of a table (TTESSFPR001 ...): an A4 portrait listing over the very dataset
// that the table's window edits, in the order its search/print dialog gave it. Page header with
// the title, the report mark and the order caption ("Ord.Numérica" / "Ord.Alfabética"; range
// listings also the two article bounds), column titles, one line per row, and the footer with
// the company, the date and time of printing and the page number. An empty dataset prints no
// page.
//
// A table's form derives from it (or configures one) and may add bands: sub-details over child
// rows, before-print callbacks (addBands).
#pragma once

#include "reports/document.h"
#include "reports/listing_bands.h"
#include "reports/printing.h"
#include "reports/report.h"

#include <QList>
#include <QString>

class QWidget;

namespace data {
class Dataset;
}

namespace masters {

struct ListingLayout {
    QString title = {};        // page title: "Tipos de Custo"
    QString documentName = {}; // the print job's name: the caption of the table's window
    QList<reports::Column> columns = {};
    bool orderCaption = true; // machine groups, components and print types print none
    bool rangeHeader = false; // "Do Artigo : " / "Ao Artigo : " under the title
    // Column titles and lines in this size instead of the standard one, for listings whose many
    // columns would not fit the portrait page otherwise (0: the standard size).
    qreal pointSize = 0;
    // Number fields printed by a picture the way the windows show them ("#,##0.00": "1.234,50").
    QList<std::pair<QString, QString>> numberPictures = {};
    // Columns whose text is worked out before each line (a designation looked up by a code): the
    // column's field and the text it prints.
    QList<std::pair<QString, std::function<QString(const reports::BandPrint &)>>> computed = {};
};

class ListingForm {
public:
    ListingForm(data::Dataset &dataset, ListingLayout layout);
    virtual ~ListingForm() = default;
    ListingForm(const ListingForm &) = delete;
    ListingForm &operator=(const ListingForm &) = delete;

    data::Dataset &dataset() const { return m_dataset; }
    const ListingLayout &listingLayout() const { return m_layout; }

    // 0: numeric (code) order, 1: alphabetic; set by the dialog each time it reopens the dataset.
    int orderFlag() const { return m_orderFlag; }
    void setOrderFlag(int flag) { m_orderFlag = flag; }
    // Range listings: the two bounds as the dialog kept them.
    void setRange(const QString &lower, const QString &upper);

    // The report over the dataset's rows as they stand now.
    reports::Report report() const;
    reports::Document document() const;

    // The preview, maximised at page width, from which the listing can also be printed and
    // saved. A dataset without rows shows nothing.
    void preview(QWidget *parent, bool askPrinterSetup);
    // Prints to the printer chosen last (after its set-up dialog when asked). False when the
    // printer could not be opened.
    bool print(QWidget *parent, bool askPrinterSetup);
    reports::ReportPrinter &printer() { return m_printer; }

protected:
    // PageHeaderBand1BeforePrint: the order caption of the order flag.
    QString orderCaption() const;
    // The column titles and the detail line in the layout's own size.
    void smallColumns(reports::Report &r) const;
    // Further bands or callbacks of a table's report.
    virtual void addBands(reports::Report &) const {}

private:
    data::Dataset &m_dataset;
    ListingLayout m_layout;
    int m_orderFlag = 0;
    QString m_lower, m_upper;
    reports::ReportPrinter m_printer;
};

} // namespace masters
