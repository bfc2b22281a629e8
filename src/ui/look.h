// The look every window of both programs shares: its colours, the painted background, and the
// captions of its fields, named Label101, Label102, ... in field order.
#pragma once

#include <QColor>

class QLabel;
class QString;
class QWidget;

namespace ui {

inline const QColor kWindowColour{175, 202, 228};    // windows, field panels and captions
inline const QColor kHighlightColour{255, 255, 128}; // the caption of the field being typed in
inline const QColor kLegendColour{255, 255, 225};    // the panel listing a coded field's values

// Fills the widget's background with the colour.
void paintBackground(QWidget *widget, const QColor &colour);

// The caption of `field`, beside it in its parent: the window's `index`-th caption (0 is Label101),
// in the window colour.
QLabel *makeCaption(const QString &text, int index, QWidget *field);

// The caption of the field being typed in stands out.
void highlightCaption(QLabel *caption, bool on);

} // namespace ui
