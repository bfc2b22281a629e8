/*
 * Works out from a window's description what its users need: an entry that passes a field's check,
 * the options of its print dialog, and the test and message for numbers in small-integer columns.
 */
#include "masters/window_description.h"

#include "data/schema.h"
#include "masters/order_dialog.h"

namespace masters {

QString FieldDescription::validEntry() const
{
    if (!validText.isEmpty()) return validText;
    if (const auto *range = std::get_if<InRange>(&rule)) return data::locale().toString(range->low);
    if (const auto *letters = std::get_if<OneOf>(&rule); letters && !letters->letters.isEmpty())
        return letters->letters.constFirst();
    // Any other rule, or a set without letters, ends here, so such a field has an entry only
    // through validText.
    return {};
}

OrderDialogOptions WindowDescription::orderDialog() const
{
    return {.objectName = print.dialog, .caption = caption, .table = table, .withOrder = print.withOrder};
}

bool smallIntegerColumn(const QString &table, const QString &column)
{
    // Table names match whatever their case; an unknown table or column gives false.
    for (const data::schema::Table &t : data::schema::tables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0) continue;
        if (const data::schema::Column *c = data::schema::findColumn(t, column))
            return c->type == data::ColumnType::SmallInt;
    }
    return false;
}

QString smallIntegerRangeMessage(const QString &text, const QString &caption)
{
    const QString message = QStringLiteral("'%1' não é um valor válido: o valor tem de estar entre -32768 e 32767")
                                .arg(text.trimmed());
    return caption.isEmpty() ? message : caption + QStringLiteral(" : ") + message;
}

} // namespace masters
