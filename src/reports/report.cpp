/*
 * Builds the bands of a report and works out what each element shows when a band prints. The Band
 * methods append elements whose content is a function, run later against a BandPrint that knows
 * the row and page. A BandPrint holds the changes for one printing, and textOf() and imageOf()
 * look there before they run the element's own function. Format turns field values into text on
 * that path.
 */
#include "reports/report.h"

#include <QLocale>

namespace reports {

Format Format::fixed(int decimals, bool thousands)
{
    Format f(Kind::Fixed);
    f.m_decimals = decimals;
    f.m_thousands = thousands;
    return f;
}

// SQLite returns DATETIME columns as ISO text; other backends give QDateTime or QDate.
QDateTime Format::dateTimeOf(const QVariant &value)
{
    // Forms are tried from the most to the least detailed, and a date alone means the start of
    // that day. Text that fits none gives an invalid moment, which apply() prints as it was
    // stored.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDate::fromString(text, Qt::ISODate).startOfDay();
        return dt;
    }
    if (value.typeId() == QMetaType::QDate) return value.toDate().startOfDay();
    return value.toDateTime();
}

QString Format::apply(const QVariant &value) const
{
    // A null field prints blank, not as 0 or an empty date.
    if (!value.isValid() || value.isNull()) return {};
    switch (m_kind) {
    case Kind::Plain:
        return value.toString();
    case Kind::Integer:
        return QString::number(value.toLongLong());
    case Kind::Fixed: {
        QLocale locale;
        // QLocale groups thousands by default: in a German locale 1234.5 with two decimals gives
        // 1.234,50, and with this option 1234,50.
        if (!m_thousands) locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'f', m_decimals);
    }
    case Kind::Date: {
        const QDateTime dt = dateTimeOf(value);
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    case Kind::DateTime: {
        const QDateTime dt = dateTimeOf(value);
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : value.toString();
    }
    }
    return value.toString();
}

Band &Band::label(const QRectF &rect, const QString &text, const TextStyle &style, const QString &name)
{
    // A fixed text is a computed one that ignores its row, so setText() can replace it too when it
    // has a name.
    return computed(
        rect, [text](const BandPrint &) { return text; }, style, name);
}

Band &Band::field(const QRectF &rect, const QString &field, const Format &format, const TextStyle &style)
{
    computed(
        rect, [field, format](const BandPrint &p) { return format.apply(p.value(field)); }, style, field);
    // computed() has just appended the element, so back() is this field's. The text function has
    // its own copies of both; these let an export read the typed value.
    m_elements.back().field = field;
    m_elements.back().format = format;
    return *this;
}

Band &Band::computed(const QRectF &rect, std::function<QString(const BandPrint &)> text, const TextStyle &style,
                     const QString &name)
{
    Element e;
    e.kind = Element::Kind::Text;
    e.name = name;
    e.rect = rect;
    e.style = style;
    e.text = std::move(text);
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::image(const QRectF &rect, const QString &name, std::function<QImage(const BandPrint &)> source)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.name = name;
    e.rect = rect;
    e.image = std::move(source);
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::line(const QPointF &from, const QPointF &to)
{
    Element e;
    e.kind = Element::Kind::Line;
    // The rectangle only carries the two ends. A level line from (0, 5) to (190, 5) has height 0,
    // so QRectF::isEmpty() is true for it though it is a real line.
    e.rect = QRectF(from, to);
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::frame(const QRectF &rect)
{
    Element e;
    e.kind = Element::Kind::Frame;
    e.rect = rect;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::beforePrint(BeforePrint callback)
{
    m_beforePrint = std::move(callback);
    return *this;
}

// The height starts as the band's and may change for this printing only. The row reference is
// copied, but the rows and master it points to must outlive this object.
BandPrint::BandPrint(const Report &report, const Band &band, const RowRef &row, int pageNumber,
                     const QDateTime &printedAt)
    : m_report(report), m_row(row), m_pageNumber(pageNumber), m_printedAt(printedAt), m_height(band.height())
{
}

// Works by name, so elements that share a name are hidden and shown together.
void BandPrint::setVisible(const QString &name, bool visible)
{
    if (visible)
        m_hidden.remove(name);
    else
        m_hidden.insert(name);
}

QString BandPrint::textOf(const Element &element) const
{
    // Unnamed elements skip the lookup; otherwise a text stored under an empty name would replace
    // them all.
    if (!element.name.isEmpty()) {
        const auto it = m_texts.constFind(element.name);
        // Being present is what counts: an empty text set by the callback still wins and prints
        // blank.
        if (it != m_texts.cend()) return *it;
    }
    return element.text ? element.text(*this) : QString();
}

QImage BandPrint::imageOf(const Element &element) const
{
    const auto it = m_images.constFind(element.name);
    if (it != m_images.cend()) return *it;
    return element.image ? element.image(*this) : QImage();
}

Group Group::onField(const QString &field, Band header)
{
    // The page options keep their defaults, so a group that starts new pages needs them set on the
    // result.
    Group g;
    g.key = [field](const RowRef &row) { return row.value(field); };
    g.header = std::move(header);
    return g;
}

} // namespace reports
