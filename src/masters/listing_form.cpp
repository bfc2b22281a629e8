/*
 * Turns a dataset and a layout description into a printed listing. report() builds the bands
 * afresh from the layout, the session and the current order and limits, document() lays them out
 * into pages, and preview() and print() each start from a new document. Order and limits must
 * therefore be set before any of these calls, since a finished document does not follow later
 * changes. Both outputs share one printer object, whose set-up question is routed through the
 * prompter.
 */
#include "masters/listing_form.h"

#include "session/session.h"
#include "data/dataset.h"
#include "data/dataset_format.h"
#include "reports/dataset_rows.h"
#include "reports/layout.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "ui/prompter.h"

namespace masters {

using namespace reports;

ListingForm::ListingForm(data::Dataset &dataset, ListingLayout layout) : m_dataset(dataset), m_layout(std::move(layout))
{
    // The printer set-up goes through the prompter like every other question to the user.
    m_printer.setupDialog = [](QPrinter &printer, QWidget *) { return ui::prompter().printerSetup(printer); };
}

void ListingForm::setRange(const QString &lower, const QString &upper)
{
    // The limits are header text for layouts with rangeHeader; report() does not filter rows by
    // them, so the dataset must already hold the wanted range.
    m_lower = lower;
    m_upper = upper;
}

QString ListingForm::orderCaption() const
{
    // Any flag other than 1 counts as numeric order.
    return m_orderFlag == 1 ? QStringLiteral("Ord.Alfabética") : QStringLiteral("Ord.Numérica");
}

Report ListingForm::report() const
{
    Report r(m_layout.documentName);
    r.setCompany(session::current().WEmpNom);
    r.setRows(std::make_shared<DatasetRows>(m_dataset));

    const QString caption = orderCaption();
    r.pageHeader =
        titleHeader(m_layout.title, m_layout.orderCaption ? std::function<QString(const BandPrint &)>(
                                                                [caption](const BandPrint &) { return caption; })
                                                          : std::function<QString(const BandPrint &)>());
    // y is the next free height below the title, in millimetres. Each optional line moves it down,
    // so a missing one leaves no gap: with both mark and range it goes 11, 16, 22.
    qreal y = 11;
    const QString mark = session::current().reportMark;
    if (!mark.isEmpty()) {
        TextStyle small;
        small.pointSize = 7;
        small.italic = true;
        small.colour = QColor(80, 80, 80);
        r.pageHeader.label(QRectF(0, y, 120, 4), mark, small, QStringLiteral("MARCA"));
        y += 5;
    }
    if (m_layout.rangeHeader) {
        r.pageHeader.label(QRectF(0, y, 22, 5), QStringLiteral("Do Artigo : "));
        r.pageHeader.label(QRectF(22, y, 40, 5), m_lower, TextStyle::heading(), QStringLiteral("LIMITE1"));
        r.pageHeader.label(QRectF(70, y, 22, 5), QStringLiteral("Ao Artigo : "));
        r.pageHeader.label(QRectF(92, y, 40, 5), m_upper, TextStyle::heading(), QStringLiteral("LIMITE2"));
        y += 6;
    }
    // Grows the band to hold the added lines but never shrinks what titleHeader() set; with y at
    // 22 it is at least 23.
    r.pageHeader.setHeight(std::max<qreal>(r.pageHeader.height(), y + 1));
    if (m_layout.pointSize > 0) {
        smallColumns(r);
    } else {
        r.columnHeader = columnTitles(m_layout.columns);
        r.detail = columnDetail(m_layout.columns);
    }
    // Must follow the choice of columns above, because both branches replace r.detail and would
    // drop the hook. Computed texts are set last, so they win over a picture on the same field.
    if (!m_layout.numberPictures.isEmpty() || !m_layout.computed.isEmpty()) {
        r.detail.beforePrint([pictures = m_layout.numberPictures, computed = m_layout.computed](BandPrint &p) {
            for (const auto &[field, picture] : pictures) {
                const QVariant v = p.value(field);
                // A null prints blank rather than as a formatted zero.
                p.setText(field, v.isNull() ? QString() : data::formatNumber(v.toDouble(), picture));
            }
            for (const auto &[field, text] : computed)
                p.setText(field, text(p));
            return true;
        });
    }
    r.pageFooter = listingFooter();
    addBands(r);
    return r;
}

void ListingForm::smallColumns(Report &r) const
{
    const qreal size = m_layout.pointSize, line = size * 0.55, gap = 2;
    Band titles(line + 2), detail(line);
    qreal x = 0;
    for (const Column &c : m_layout.columns) {
        const TextStyle title = TextStyle::heading(size).aligned(c.align);
        TextStyle text = TextStyle().aligned(c.align);
        text.pointSize = size;
        // A title wider than its column widens it, and the detail field shares that width so both
        // stay aligned.
        const qreal width = std::max(c.widthMm, textWidthMm(c.title, title) + 0.5);
        titles.label(QRectF(x, 0, width, line), c.title, title);
        detail.field(QRectF(x, 0, width, line), c.field, c.format, text);
        x += width + gap;
    }
    // x already includes a gap after the last column, so it is taken off: widths 20 and 30 leave x
    // at 54 and the rule ends at 52.
    titles.line(QPointF(0, line + 1), QPointF(x - gap, line + 1));
    r.columnHeader = titles;
    r.detail = detail;
}

Document ListingForm::document() const
{
    return layout(report());
}

void ListingForm::preview(QWidget *parent, bool askPrinterSetup)
{
    Document doc = document();
    if (doc.pages.empty()) return;
    PreviewDialog dialog(std::move(doc), m_printer, parent);
    dialog.setAskPrinterSetup(askPrinterSetup);
    ui::prompter().showModal(dialog);
}

bool ListingForm::print(QWidget *parent, bool askPrinterSetup)
{
    const Document doc = document();
    // Nothing to print counts as success, and the printer is not asked for.
    if (doc.pages.empty()) return true;
    return m_printer.print(doc, askPrinterSetup, parent);
}

} // namespace masters
