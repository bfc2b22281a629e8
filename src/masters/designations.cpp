/*
 * Turns a code into the text shown beside its field: show calls of, which calls rowOf, and a
 * failed search passes along the chain as -1, an empty string and an emptied label.
 */
#include "masters/designations.h"

#include <QLabel>

namespace masters {

int Designation::rowOf(const QVariant &code) const
{
    if (code.isNull() || code.toString().trimmed().isEmpty()) return -1;
    const data::Dataset &referenced = dataset();
    if (!referenced.isOpen()) return -1;
    // Text is trimmed, so " 12 " is searched as "12"; other types are searched unchanged.
    const QVariant key = code.typeId() == QMetaType::QString ? QVariant(code.toString().trimmed()) : code;
    return referenced.findRow(codeField, {key});
}

QString Designation::of(const QVariant &code) const
{
    const int row = rowOf(code);
    return row < 0 ? QString() : dataset().value(row, nameField).toString();
}

void Designation::show(QLabel *label, const QVariant &code) const
{
    label->setText(of(code));
}

} // namespace masters
