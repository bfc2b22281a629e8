/*
 * Turns field values into the text shown on screen and typed text back into values. displayText
 * picks the form a column asks for and falls back on editText, the plain form a user edits;
 * parseText reads such text back by field type. Numbers with a picture go through formatNumber,
 * which rounds in decimal text before placing separators. Writing and reading share one locale and
 * one date form, so both must change together.
 */
#include "data/dataset_format.h"

#include "data/dataset.h"

#include <cmath>

namespace data {

// One shared object; editText copies it before changing an option, so the other functions keep
// their grouping.
const QLocale &locale()
{
    // Qt's data for Portugal groups thousands with a no-break space, and only from five digits
    // on; its data for Brazil writes numbers and short dates as the works does.
    static const QLocale works(QLocale::Portuguese, QLocale::Brazil);
    return works;
}

QString dateForm()
{
    return QStringLiteral("dd/MM/yyyy");
}

namespace {

// Digits of |value| rounded half away from zero to `decimals` places: integer part and the
// decimal digits (exactly `decimals` of them).
std::pair<QString, QString> roundedDigits(double value, int decimals)
{
    // Formatting with two more places first and rounding the text avoids the binary error of
    // values such as 2.675, which printf would round down.
    const QString exact = QString::number(std::fabs(value), 'f', decimals + 2);
    // At least two places are printed, so there is a point to remove; the last two digits are then
    // the extra ones. 2.675 to two places gives "2.6750", then "26750", whose digit at index 3
    // rounds "267" up to "268".
    const qsizetype dot = exact.indexOf(u'.');
    QString digits = exact;
    digits.remove(dot, 1);
    const qsizetype keep = digits.size() - 2;
    const bool up = digits[keep] >= u'5';
    digits.truncate(keep);
    if (up) {
        qsizetype i = digits.size() - 1;
        // The carry runs left through nines and may add a digit: 9.995 to two places becomes
        // "999", then "1000", which splits into "10" and "00".
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    const qsizetype intLen = digits.size() - decimals;
    return {digits.left(intLen), digits.mid(intLen)};
}

QString groupThousands(const QString &digits)
{
    const QString separator = locale().groupSeparator();
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever a multiple of three digits remains, never at the front.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString &pattern)
{
    const qsizetype dot = pattern.indexOf(u'.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool thousands = intPart.contains(u',');
    // Each 0 in the picture is a digit that must appear, each # after the point one that may:
    // "0.0#" writes 1.5 as "1,5" and 1.25 as "1,25".
    const int minInt = int(intPart.count(u'0'));
    const int minDec = int(decPart.count(u'0'));
    const int maxDec = minDec + int(decPart.count(u'#'));

    auto [intDigits, decDigits] = roundedDigits(value, maxDec);
    while (decDigits.size() > minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    // Leading zeros only where the picture asks for them.
    qsizetype lead = 0;
    while (lead < intDigits.size() - 1 && intDigits[lead] == u'0')
        ++lead;
    intDigits = intDigits.mid(lead);
    // A picture without 0 before the point drops a lone zero: "#.##" writes 0.5 as ",5" and 0 as
    // empty text.
    if (intDigits == u"0" && minInt == 0) intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');

    QString out = thousands ? groupThousands(intDigits) : intDigits;
    if (!decDigits.isEmpty()) out += locale().decimalPoint() + decDigits;
    // Judged on the rounded digits, so -0.001 to two places shows "0,00" without a minus sign.
    const bool zero = intDigits.count(u'0') == intDigits.size() && decDigits.count(u'0') == decDigits.size();
    if (value < 0 && !zero) out.prepend(locale().negativeSign());
    return out;
}

QString formatCurrency(double value)
{
    return formatNumber(value, QStringLiteral("#,##0.00")) + QStringLiteral(" €");
}

QString formatDate(const QDateTime &value)
{
    return value.isValid() ? value.toString(dateForm()) : QString();
}

QString displayText(const QVariant &value, FieldType type, const DisplayFormat &format)
{
    // Null is tested before the format, as converting it would show a zero.
    if (value.isNull()) return {};
    switch (format.kind) {
    case DisplayFormat::Kind::Number:
        return formatNumber(value.toDouble(), format.pattern);
    case DisplayFormat::Kind::Currency:
        return formatCurrency(value.toDouble());
    case DisplayFormat::Kind::Date:
        return formatDate(value.toDateTime());
    case DisplayFormat::Kind::CheckBox:
        return {};
    case DisplayFormat::Kind::Plain:
        break;
    }
    return editText(value, type);
}

QString editText(const QVariant &value, FieldType type)
{
    if (value.isNull()) return {};
    // Typed without thousands separators; read back all the same.
    QLocale typing = locale();
    typing.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (type) {
    case FieldType::Integer:
        return typing.toString(value.toLongLong());
    case FieldType::Float:
        // Fifteen significant digits keep binary noise out of the text: 0.1 is edited as "0,1".
        return typing.toString(value.toDouble(), 'g', 15);
    case FieldType::Date: {
        const QDateTime d = value.toDateTime();
        // A time of exactly midnight counts as a date alone. The longer form is one parseText also
        // accepts.
        return d.time() == QTime(0, 0) ? formatDate(d) : d.toString(dateForm() + QStringLiteral(" HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QVariant parseText(const QString &text, FieldType type)
{
    const QString t = text.trimmed();
    // Text fields keep their outer spaces; the trimmed copy serves the other types.
    if (type == FieldType::Text) return text;
    // Clearing a number or date field stores a null instead of raising an error.
    if (t.isEmpty()) return nullValue(type);
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        const qlonglong n = locale().toLongLong(t, &ok);
        if (ok) return n;
        break;
    }
    case FieldType::Float: {
        const double d = locale().toDouble(t, &ok);
        // Infinity and NaN are refused like unreadable text.
        if (ok && std::isfinite(d)) return d;
        break;
    }
    case FieldType::Date: {
        const QString shown = dateForm();
        // The first form that fits the whole text wins. "5/3/2024" fits the second; "31/02/2024"
        // fits none and ends in the ConversionError below.
        for (const QString &form : {shown, QStringLiteral("d/M/yyyy"), QStringLiteral("dd-MM-yyyy"),
                                    shown + QStringLiteral(" HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime d = QDateTime::fromString(t, form);
            if (d.isValid()) return d;
        }
        break;
    }
    default:
        return text;
    }
    throw ConversionError(conversionMessage(text, type));
}

} // namespace data
