/*
 * Runs the report's bands over the master rows and sets their elements on pages. Each row passes
 * through the group headers, the detail and the sub-details, which all place bands at one shared
 * cursor. Placing a band opens a page when none is open and cuts to the next when the band does
 * not fit. Closing a page prints its footer, so it must come before the next page is opened.
 */
#include "reports/layout.h"

#include <optional>

namespace reports {

namespace {

// Good for one run: run() moves the finished document out. The report is held by reference and
// must outlive the object.
class Layouter {
public:
    // The time is taken once, so every band on every page shows the same one.
    explicit Layouter(const Report &report)
        : m_report(report),
          m_printedAt(report.printedAt().isValid() ? report.printedAt() : QDateTime::currentDateTime())
    {
        m_doc.title = report.documentName();
        m_doc.paper = report.page.paper;
        m_doc.marginLeft = report.page.marginLeft;
    }

    Document run()
    {
        const RowSource *rows = m_report.rows();
        const int count = rows ? rows->rowCount() : 0;
        // Without rows the result is either one page with its headers and footer or a document
        // with no pages at all.
        if (count == 0) {
            if (m_report.printWhenEmpty()) {
                openPage();
                closePage();
            }
            return std::move(m_doc);
        }
        std::vector<QVariant> keys(m_report.groups.size());
        for (int r = 0; r < count; ++r) {
            m_masterRow = RowRef{rows, r, nullptr};
            // The first row forces every group header, as its key could equal the invalid values
            // that the list starts with.
            groupHeaders(keys, r == 0);
            place(m_report.detail, BandKind::Detail, m_masterRow);
            for (const SubDetail &sub : m_report.subDetails)
                subDetail(sub, m_masterRow);
        }
        closePage();
        return std::move(m_doc);
    }

private:
    // A change in one group counts as a change in all groups inside it. With groups by year and
    // customer, going from (2023, A) to (2024, A) prints the customer header again although its
    // key is the same. Keys are stored even when nothing changed, ready for the next row.
    void groupHeaders(std::vector<QVariant> &keys, bool first)
    {
        bool changed = first;
        for (size_t g = 0; g < m_report.groups.size(); ++g) {
            const Group &group = m_report.groups[g];
            const QVariant key = group.key ? group.key(m_masterRow) : QVariant();
            changed = changed || key != keys[g];
            keys[g] = key;
            if (!changed) continue;
            // A page without a body band is not cut, so groups cannot leave a page holding only
            // headers. Setting the number to 0 makes the next openPage print 1.
            if (group.startsNewPage && m_pageOpen && m_pageHasBody) {
                closePage();
                if (group.restartsPageNumbers) m_pageNumber = 0;
            }
            place(group.header, BandKind::GroupHeader, m_masterRow);
        }
    }

    void subDetail(const SubDetail &sub, const RowRef &master)
    {
        if (!sub.rows) return;
        // Held until the function ends, because the child rows and those nested below them point
        // into it.
        const std::shared_ptr<const RowSource> children = sub.rows(*master.rows, master.row);
        const int count = children ? children->rowCount() : 0;
        if (count > 0 || sub.headerWhenEmpty) place(sub.header, BandKind::SubDetailHeader, master);
        for (int c = 0; c < count; ++c) {
            const RowRef child{children.get(), c, &master};
            place(sub.detail, BandKind::SubDetail, child);
            // The child becomes the master of the next level, and its link to the row above stays
            // valid as that row lives in the caller.
            for (const SubDetail &inner : sub.subDetails)
                subDetail(inner, child);
        }
    }

    // Paper of 297 mm with a bottom margin of 10 and a footer of 8 leaves the body down to 279.
    qreal bodyBottom() const
    {
        const PageSetup &p = m_report.page;
        return p.paper.height() - p.marginBottom - m_report.pageFooter.height();
    }

    // Runs the band's callback; nothing when it suppresses the band.
    std::optional<BandPrint> prepare(const Band &band, const RowRef &row, int pageNumber) const
    {
        std::optional<BandPrint> print(std::in_place, m_report, band, row, pageNumber, m_printedAt);
        // A band without a callback is printed; one whose callback returns false takes no room and
        // opens no page.
        if (band.beforePrintCallback() && !band.beforePrintCallback()(*print)) return std::nullopt;
        return print;
    }

    // Places a body band, opening a page first or cutting to the next one when it does not fit.
    // The callback runs once, before the cut: the page number it sees is the one the band would
    // have had without the cut; the band's own elements show the page it lands on.
    void place(const Band &band, BandKind kind, const RowRef &row)
    {
        if (!band.isUsed()) return;
        std::optional<BandPrint> print = prepare(band, row, m_pageOpen ? m_pageNumber : m_pageNumber + 1);
        if (!print) return;
        if (!m_pageOpen) {
            // With the bottom at 279, a band of 5 mm fits at 274 and is cut at 275. A band taller
            // than the whole body is still placed on a fresh page, as cutting again would only add
            // an empty one.
            openPage();
        } else if (m_cursor + print->height() > bodyBottom() && m_pageHasBody) {
            closePage();
            openPage();
        }
        print->movedToPage(m_pageNumber);
        emitBand(band, *print, kind, m_cursor);
        m_cursor += print->height();
        m_pageHasBody = true;
        // Keeps the master row even for a sub-detail band: child rows are released when subDetail
        // returns, while the footer that uses this runs later.
        m_lastRowOnPage = m_masterRow;
    }

    void openPage()
    {
        m_doc.pages.push_back(Page{++m_pageNumber, {}});
        m_pageOpen = true;
        m_pageHasBody = false;
        // Gives the footer a row even if no body band follows.
        m_lastRowOnPage = m_masterRow;
        m_cursor = m_report.page.marginTop;
        for (const auto &[band, kind] : {std::pair{&m_report.pageHeader, BandKind::PageHeader},
                                         std::pair{&m_report.columnHeader, BandKind::ColumnHeader}}) {
            if (!band->isUsed()) continue;
            const std::optional<BandPrint> print = prepare(*band, m_masterRow, m_pageNumber);
            if (!print) continue;
            emitBand(*band, *print, kind, m_cursor);
            m_cursor += print->height();
        }
    }

    void closePage()
    {
        // Nothing is open when no band was placed, for instance when callbacks suppressed them
        // all.
        if (!m_pageOpen) return;
        const Band &footer = m_report.pageFooter;
        if (footer.isUsed()) {
            if (const std::optional<BandPrint> print = prepare(footer, m_lastRowOnPage, m_pageNumber)) {
                const PageSetup &p = m_report.page;
                // Set from the bottom margin upwards, so its place does not depend on where the
                // body ended.
                emitBand(footer, *print, BandKind::PageFooter, p.paper.height() - p.marginBottom - print->height());
            }
        }
        m_pageOpen = false;
    }

    void emitBand(const Band &band, const BandPrint &print, BandKind kind, qreal top)
    {
        Page &page = m_doc.pages.back();
        const QPointF origin(m_report.page.marginLeft, top);
        for (const Element &e : band.elements()) {
            if (!print.isVisible(e)) continue;
            PageItem item;
            item.kind = e.kind;
            item.band = kind;
            item.rect = e.rect.translated(origin);
            item.style = e.style;
            if (e.kind == Element::Kind::Text) {
                item.text = print.textOf(e);
                // Empty texts and null images leave no item, so the exports get no column stops or
                // lines from them.
                if (item.text.isEmpty()) continue;
                if (!e.field.isEmpty()) {
                    item.format = e.format;
                    item.ownText = print.hasOwnText(e);
                    // A callback may fill an element named after a field the rows do not have
                    // (a designation looked up elsewhere).
                    try {
                        item.value = print.value(e.field);
                    } catch (const ReportError &) {
                        // A missing field is excused only when the callback supplied the text;
                        // otherwise it is a design fault and goes on to the caller.
                        if (!item.ownText) throw;
                    }
                }
            } else if (e.kind == Element::Kind::Image) {
                item.image = print.imageOf(e);
                if (item.image.isNull()) continue;
            }
            page.items.push_back(std::move(item));
        }
    }

    const Report &m_report;
    const QDateTime m_printedAt;
    Document m_doc;
    RowRef m_masterRow;
    // The footer's row. At a group's page cut m_masterRow is already the first row of the next
    // page.
    RowRef m_lastRowOnPage;
    bool m_pageOpen = false;
    // Page and column headers do not count as body.
    bool m_pageHasBody = false;
    qreal m_cursor = 0;
    // The number of the latest page, raised by openPage before use.
    int m_pageNumber = 0;
};

} // namespace

Document layout(const Report &report)
{
    return Layouter(report).run();
}

} // namespace reports
