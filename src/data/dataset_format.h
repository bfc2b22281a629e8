// How field values are shown and typed: display formats of grid columns and edits, the text an
// edit shows while it is being typed in, and the conversion of typed text back into a value.
// Numbers are shown the Portuguese way: "." between thousands, "," before the decimals.
#pragma once

#include "data/dataset_store.h"

#include <QString>
#include <QVariant>

namespace data {

struct DisplayFormat {
    enum class Kind { Plain, Number, Currency, Date, CheckBox };
    Kind kind = Kind::Plain;
    QString pattern; // Number: "#,###.########", "0.00", "#,##0.000" ...

    static DisplayFormat number(const QString &pattern) { return {Kind::Number, pattern}; }
    static DisplayFormat currency() { return {Kind::Currency, {}}; }
    static DisplayFormat date() { return {Kind::Date, {}}; }
    // A yes/no column holding "S" or "N", shown as a check box.
    static DisplayFormat checkBox() { return {Kind::CheckBox, {}}; }
};

// A number by a picture of '#' (digit when there is one), '0' (digit always), ',' (thousands
// separators wanted) and '.' (decimal point): 1234.5 by "#,###.########" gives "1.234,5", and 0
// by it gives "" since every place is optional. Halves are rounded away from zero.
QString formatNumber(double value, const QString &pattern);
// Two decimals and the euro sign: "1.234,50 €".
QString formatCurrency(double value);
// dd/mm/yyyy.
QString formatDate(const QDateTime &value);

// The text of a value under a display format; null values give "".
QString displayText(const QVariant &value, FieldType type, const DisplayFormat &format = {});
// The text of a value as the user types it: numbers with "," before the decimals and no
// thousands separators, dates as dd/mm/yyyy.
QString editText(const QVariant &value, FieldType type);
// The value of typed text: whole numbers, numbers with "," or "." before the decimals, dates as
// dd/mm/yyyy (or dd-mm-yyyy, or ISO). Empty text gives null. Throws ConversionError with the
// message the user sees for text the type cannot take.
QVariant parseText(const QString &text, FieldType type);

} // namespace data
