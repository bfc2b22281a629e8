// A banded report: the design of its bands and its inputs. Layout (layout.h) turns it into
// pages of positioned items; painting and exports work on those pages only.
//
// Bands print in this order for each master row: the headers of the groups whose key changed,
// the detail, then each sub-detail (its header and one band per child row). Every page starts
// with the page header and the column header and ends with the page footer. Positions and sizes
// are in millimetres, relative to the band's top-left corner at the page's left margin.
#pragma once

#include "reports/row_source.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace reports {

class BandPrint;
class Report;

struct TextStyle {
    QString family; // empty: the application font's family
    qreal pointSize = 9;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;

    static TextStyle heading(qreal size = 9)
    {
        TextStyle s;
        s.pointSize = size;
        s.bold = true;
        return s;
    }
    TextStyle aligned(Qt::Alignment horizontal) const
    {
        TextStyle s = *this;
        s.align = horizontal | Qt::AlignVCenter;
        return s;
    }
};

// How a field's value becomes text. Dates also accept the ISO text that SQLite returns.
class Format {
public:
    static Format plain() { return Format(Kind::Plain); }
    // Digits only, as stored.
    static Format integer() { return Format(Kind::Integer); }
    // `decimals` places, with thousands separators when asked (the application's locale).
    static Format fixed(int decimals, bool thousands = false);
    static Format date() { return Format(Kind::Date); }         // dd/MM/yyyy
    static Format dateTime() { return Format(Kind::DateTime); } // dd/MM/yyyy hh:mm

    Format() = default;
    QString apply(const QVariant &value) const;

    // What a spreadsheet needs to keep a printed value typed.
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Fixed; }
    bool isDate() const { return m_kind == Kind::Date || m_kind == Kind::DateTime; }
    bool withTime() const { return m_kind == Kind::DateTime; }
    int decimals() const { return m_kind == Kind::Fixed ? m_decimals : 0; }
    bool thousands() const { return m_kind == Kind::Fixed && m_thousands; }
    // A date value as a moment; dates also come as the ISO text that SQLite returns.
    static QDateTime dateTimeOf(const QVariant &value);

private:
    enum class Kind { Plain, Integer, Fixed, Date, DateTime };
    explicit Format(Kind kind) : m_kind(kind) {}
    Kind m_kind = Kind::Plain;
    int m_decimals = 2;
    bool m_thousands = false;
};

struct Element {
    enum class Kind { Text, Image, Line, Frame };
    Kind kind = Kind::Text;
    QString name; // lets a before-print callback change or hide it
    QRectF rect;  // a line runs from the top-left to the bottom-right corner
    TextStyle style;
    std::function<QString(const BandPrint &)> text;
    std::function<QImage(const BandPrint &)> image;
    // A field's element: the field it prints and how (the spreadsheet keeps the value typed).
    QString field;
    Format format;
};

// Called before a band prints; returning false suppresses the band for this row.
using BeforePrint = std::function<bool(BandPrint &)>;

class Band {
public:
    Band() = default;
    explicit Band(qreal heightMm) : m_height(heightMm) {}

    Band &label(const QRectF &rect, const QString &text, const TextStyle &style = {}, const QString &name = {});
    // The field's value in the band's row; the element is named after the field.
    Band &field(const QRectF &rect, const QString &field, const Format &format = {}, const TextStyle &style = {});
    Band &computed(const QRectF &rect, std::function<QString(const BandPrint &)> text, const TextStyle &style = {},
                   const QString &name = {});
    // An image box; nothing prints while it has no image (set one by name or give a source).
    Band &image(const QRectF &rect, const QString &name, std::function<QImage(const BandPrint &)> source = {});
    Band &line(const QPointF &from, const QPointF &to);
    Band &frame(const QRectF &rect);
    Band &beforePrint(BeforePrint callback);
    Band &setHeight(qreal heightMm)
    {
        m_height = heightMm;
        return *this;
    }

    qreal height() const { return m_height; }
    bool isUsed() const { return m_height > 0 || !m_elements.empty() || m_beforePrint; }
    const std::vector<Element> &elements() const { return m_elements; }
    const BeforePrint &beforePrintCallback() const { return m_beforePrint; }

private:
    qreal m_height = 0;
    std::vector<Element> m_elements;
    BeforePrint m_beforePrint;
};

// One row of one level: the master rows, or the child rows of a sub-detail (with its master).
struct RowRef {
    const RowSource *rows = nullptr;
    int row = -1;
    const RowRef *master = nullptr;

    bool isValid() const { return rows && row >= 0 && row < rows->rowCount(); }
    // The value in this row, or an invalid value when there is no row (an empty report's page).
    QVariant value(const QString &field) const { return isValid() ? rows->value(row, field) : QVariant(); }
};

// One printing of a band: what its callback and elements read, and the changes the callback
// makes for this printing only.
class BandPrint {
public:
    BandPrint(const Report &report, const Band &band, const RowRef &row, int pageNumber, const QDateTime &printedAt);

    const Report &report() const { return m_report; }
    const RowRef &row() const { return m_row; }
    QVariant value(const QString &field) const { return m_row.value(field); }
    // The master row of a sub-detail's row (null on the master level).
    const RowRef *master() const { return m_row.master; }
    int pageNumber() const { return m_pageNumber; }
    // The moment of printing, the same for every page of one layout.
    const QDateTime &printedAt() const { return m_printedAt; }

    void setText(const QString &name, const QString &text) { m_texts.insert(name, text); }
    void setImage(const QString &name, const QImage &image) { m_images.insert(name, image); }
    void setVisible(const QString &name, bool visible);
    void setHeight(qreal mm) { m_height = mm; }
    qreal height() const { return m_height; }

    // The element's content for this printing: the callback's change, else its own source.
    QString textOf(const Element &element) const;
    // The callback gave the element a text of its own.
    bool hasOwnText(const Element &element) const { return !element.name.isEmpty() && m_texts.contains(element.name); }
    QImage imageOf(const Element &element) const;
    bool isVisible(const Element &element) const { return !m_hidden.contains(element.name); }
    // Layout only: the band was cut to a new page after its callback ran.
    void movedToPage(int pageNumber) { m_pageNumber = pageNumber; }

private:
    const Report &m_report;
    RowRef m_row;
    int m_pageNumber;
    QDateTime m_printedAt;
    qreal m_height;
    QHash<QString, QString> m_texts;
    QHash<QString, QImage> m_images;
    QSet<QString> m_hidden;
};

// A group header prints when its key changes from one master row to the next (and at the
// first row); a change of an outer group prints the inner headers too.
struct Group {
    std::function<QVariant(const RowRef &)> key;
    Band header;
    bool startsNewPage = false;
    // With startsNewPage: the group's pages are numbered from 1.
    bool restartsPageNumbers = false;

    static Group onField(const QString &field, Band header);
};

// Bands over the child rows of each row of the level above.
struct SubDetail {
    ChildRows rows;
    Band header;
    bool headerWhenEmpty = false; // print the header also for a master row without children
    Band detail;
    std::vector<SubDetail> subDetails;
};

struct PageSetup {
    QSizeF paper{210, 297}; // A4 portrait
    qreal marginLeft = 10;
    qreal marginTop = 10;
    qreal marginRight = 10;
    qreal marginBottom = 10;
    qreal bodyWidth() const { return paper.width() - marginLeft - marginRight; }
};

class Report {
public:
    explicit Report(const QString &documentName = {}) : m_documentName(documentName) {}

    // The print job's name: the caption of the window that prints.
    void setDocumentName(const QString &name) { m_documentName = name; }
    const QString &documentName() const { return m_documentName; }
    // The session company and the moment of printing, shown by the page footer.
    void setCompany(const QString &company) { m_company = company; }
    const QString &company() const { return m_company; }
    // Without one, layout takes the current moment.
    void setPrintedAt(const QDateTime &at) { m_printedAt = at; }
    const QDateTime &printedAt() const { return m_printedAt; }

    void setRows(std::shared_ptr<const RowSource> rows) { m_rows = std::move(rows); }
    const RowSource *rows() const { return m_rows.get(); }
    // By default a report without rows has no page.
    void setPrintWhenEmpty(bool print) { m_printWhenEmpty = print; }
    bool printWhenEmpty() const { return m_printWhenEmpty; }

    PageSetup page;
    Band pageHeader;
    Band columnHeader;
    std::vector<Group> groups;
    Band detail;
    std::vector<SubDetail> subDetails;
    Band pageFooter;

private:
    QString m_documentName;
    QString m_company;
    QDateTime m_printedAt;
    std::shared_ptr<const RowSource> m_rows;
    bool m_printWhenEmpty = false;
};

} // namespace reports
