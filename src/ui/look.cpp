/*
 * Paints backgrounds through the widget's palette and builds field captions on top of that, so
 * highlighting a caption is only repainting it in another colour.
 */
#include "ui/look.h"

#include <QLabel>

namespace ui {

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QLabel *makeCaption(const QString &text, int index, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    // Index 0 gives Label101 and index 4 gives Label105.
    label->setObjectName(QStringLiteral("Label%1").arg(101 + index));
    label->setBuddy(field);
    paintBackground(label, kWindowColour);
    return label;
}

void highlightCaption(QLabel *caption, bool on)
{
    paintBackground(caption, on ? kHighlightColour : kWindowColour);
}

} // namespace ui
