/*
 * Keeps a line edit and one dataset field in step. Dataset signals lead to showValue(), which puts
 * the stored value in the edit; typing leads to onEdited(), which opens the row for editing and
 * marks the text dirty, and commit() parses it and writes it back. m_writing is set around the
 * edit's own calls to the dataset, so the signals they raise don't overwrite what is being typed.
 */
#include "ui/db_edit.h"

#include "ui/prompter.h"
#include "ui/text_input.h"

#include <QFocusEvent>
#include <QLabel>
#include <QValidator>

namespace ui {

QString fieldCaption(const QWidget *field)
{
    // Searches the whole window, as the label need not share the field's parent; the first label
    // with this buddy decides.
    for (const QLabel *label : field->window()->findChildren<QLabel *>()) {
        if (label->buddy() != field) continue;
        const QString text = label->text();
        QString caption;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // "&x" shows x underlined as the shortcut, "&&" shows "&".
            if (text[i] == u'&' && ++i == text.size()) break;
            caption += text[i];
        }
        // Trimmed on both sides of the colon's removal: "Desperdício : " becomes "Desperdício :",
        // then "Desperdício " and at last "Desperdício".
        caption = caption.trimmed();
        if (caption.endsWith(u':')) caption.chop(1);
        return caption.trimmed();
    }
    return {};
}

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited comes from the user's typing and not from setText(), so showing a value never
    // marks the edit dirty.
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onEdited);
}

void DbEdit::bind(data::Dataset *dataset, const QString &field)
{
    // Without this a dataset bound earlier would go on refreshing the edit.
    if (m_dataset) disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_field = field.toUpper();
    if (m_dataset) {
        connect(m_dataset, &data::Dataset::currentRowChanged, this, &DbEdit::showValue);
        connect(m_dataset, &data::Dataset::reset, this, &DbEdit::showValue);
        connect(m_dataset, &data::Dataset::stateChanged, this, [this](data::Dataset::State s) {
            // A cancelled edit shows the row as it was.
            if (s == data::Dataset::State::Browse) showValue();
        });
        connect(m_dataset, &data::Dataset::valueChanged, this, [this](int row, int f) {
            if (row == m_dataset->currentRow() && f == fieldIndex()) showValue();
        });
    }
    showValue();
}

void DbEdit::setUpperCase(bool on)
{
    m_upperCase = on;
    setValidator(on ? new UpperCaseValidator(this) : nullptr);
}

void DbEdit::setDisplayFormat(const data::DisplayFormat &format)
{
    m_format = format;
    showValue();
}

int DbEdit::fieldIndex() const
{
    return m_dataset ? m_dataset->fieldIndex(m_field) : -1;
}

QString DbEdit::caption() const
{
    const QString caption = fieldCaption(this);
    return caption.isEmpty() ? m_field : caption;
}

data::FieldType DbEdit::fieldType() const
{
    const int f = fieldIndex();
    return f < 0 ? data::FieldType::Text : m_dataset->fields()[size_t(f)].type;
}

void DbEdit::showValue()
{
    // Going on here would replace the typed text with the stored value and clear m_dirty before
    // the write is done.
    if (m_writing) return;
    m_dirty = false;
    const int f = fieldIndex();
    if (f < 0 || m_dataset->currentRow() < 0) {
        setText({});
        return;
    }
    const data::Field &field = m_dataset->fields()[size_t(f)];
    // Set before the text, because a line edit cuts text to the maximum length in force.
    if (field.type == data::FieldType::Text && field.size > 0) setMaxLength(field.size);
    const QVariant v = m_dataset->value(m_dataset->currentRow(), f);
    setText(hasFocus() ? data::editText(v, field.type) : data::displayText(v, field.type, m_format));
}

void DbEdit::onEdited()
{
    if (!m_dataset || !m_dataset->isOpen() || fieldIndex() < 0) return;
    if (m_dataset->state() == data::Dataset::State::Browse) {
        if (m_dataset->currentRow() < 0) return;
        m_writing = true;
        m_dataset->edit();
        m_writing = false;
    }
    m_dirty = true;
    // Numbers and dates wait for the edit to be left, since a half-typed one may not parse yet.
    if (fieldType() == data::FieldType::Text) commit();
}

bool DbEdit::commit()
{
    if (!m_dirty || !m_dataset) return true;
    const auto state = m_dataset->state();
    // The dataset is no longer being edited, so there is no open row to write to: the text is
    // dropped and the move allowed.
    if (state != data::Dataset::State::Edit && state != data::Dataset::State::Insert) {
        m_dirty = false;
        return true;
    }
    try {
        const QVariant v = data::parseText(text(), fieldType());
        m_writing = true;
        m_dataset->setValue(m_field, v);
        m_writing = false;
    } catch (const data::ConversionError &) {
        m_writing = false;
        prompter().error(data::conversionMessage(text(), fieldType(), caption()));
        // m_dirty stays set, so the refused text is kept and the next commit() tries it again.
        return false;
    }
    m_dirty = false;
    return true;
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Swaps the formatted text for the editable one; text still dirty is left alone, or a refused
    // entry would be lost on return.
    if (!m_dirty && m_format.kind != data::DisplayFormat::Kind::Plain) showValue();
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A modal message or list over the window is no leaving of the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // Under a focus controller the edit was committed before the move; this covers windows
    // without one.
    if (commit() && m_format.kind != data::DisplayFormat::Kind::Plain) showValue();
}

} // namespace ui
