// An edit bound to a field of a Dataset (the program's Edit_<Field>).
//
// It shows the field of the current row (under its display format while it does not have the
// focus) and follows the row as the dataset moves. Typing puts a browsing dataset into edit
// state. Text fields are written into the row as they are typed; number and date fields when
// the edit is left (commit()), read the way they are shown ("1.000" is one thousand). Text that
// is not a number or a date is refused with a message naming the field and the text
// ("Classificação : '12x' não é um número inteiro válido"); the row keeps its value and the
// focus stays.
// The focus controller commits a bound edit before it runs the edit's exit check, so a check
// always sees the field's new value.
//
// How a window uses it:
//   Edit_TU = new ui::DbEdit(this); Edit_TU->setObjectName("Edit_TU");
//   Edit_TU->bind(&dt.TIPOCUSTO, "TU"); Edit_TU->setUpperCase(true);
#pragma once

#include "data/dataset.h"
#include "data/dataset_format.h"

#include <QLineEdit>

namespace ui {

// The caption a field's messages name it by: the text of the label that is its buddy, without
// the colon ("Desperdício : " gives "Desperdício"); empty when no label names it.
QString fieldCaption(const QWidget *field);

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);

    void bind(data::Dataset *dataset, const QString &field);
    data::Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // Letters are upper-cased as they are typed (one-letter codes, yes/no fields).
    void setUpperCase(bool on);
    bool upperCase() const { return m_upperCase; }
    void setDisplayFormat(const data::DisplayFormat &format);

    // The field's caption (fieldCaption()), or its name when no label names it.
    QString caption() const;

    // Writes typed text into the field; false (after the conversion message) when the field's
    // type cannot take it. Nothing to write gives true.
    bool commit();
    bool isDirty() const { return m_dirty; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    void onEdited();
    int fieldIndex() const;
    data::FieldType fieldType() const;

    data::Dataset *m_dataset = nullptr;
    QString m_field;
    bool m_upperCase = false;
    data::DisplayFormat m_format;
    bool m_dirty = false;
    bool m_writing = false;
};

} // namespace ui
