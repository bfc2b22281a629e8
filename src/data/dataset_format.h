// How field values are shown and typed: display formats of grid columns and edits, the text an
// edit shows while it is being typed in, and the conversion of typed text back into a value.
// Showing and reading go through one locale, so what is shown is always read back as shown.
#pragma once

#include "data/dataset_store.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace data {

// The locale every number and date is shown and read with: Portuguese, "." between thousands,
// "," before the decimals ("1.234,5"). The program also makes it Qt's default, so the report
// engine and Qt's own widgets write numbers the same way.
const QLocale &locale();
// How dates are shown and typed: dd/mm/yyyy.
QString dateForm();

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
// The date under dateForm().
QString formatDate(const QDateTime &value);

// The text of a value under a display format; null values give "".
QString displayText(const QVariant &value, FieldType type, const DisplayFormat &format = {});
// The text of a value as the user types it: numbers with "," before the decimals and no
// thousands separators, dates as dd/mm/yyyy.
QString editText(const QVariant &value, FieldType type);
// The value of typed text, read with locale(): "1.000" is one thousand, "1,5" one and a half,
// "1.000,5", "1000" and "-2,25" as they read; whole-number fields take "1.000" too. Dates as
// dd/mm/yyyy (or d/m/yyyy, dd-mm-yyyy, ISO). Empty text gives null. Throws ConversionError
// with conversionMessage() for text the type cannot take.
QVariant parseText(const QString &text, FieldType type);

} // namespace data
