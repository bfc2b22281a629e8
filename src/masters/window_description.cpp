#include "masters/window_description.h"

#include "masters/order_dialog.h"

namespace masters {

QString FieldDescription::validEntry() const
{
    if (!validText.isEmpty()) return validText;
    if (const auto *range = std::get_if<InRange>(&rule)) return data::locale().toString(range->low);
    if (const auto *letters = std::get_if<OneOf>(&rule); letters && !letters->letters.isEmpty())
        return letters->letters.constFirst();
    return {};
}

OrderDialogOptions WindowDescription::orderDialog() const
{
    return {.objectName = print.dialog, .caption = caption, .table = table, .withOrder = print.withOrder};
}

} // namespace masters
