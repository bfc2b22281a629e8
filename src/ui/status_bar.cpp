/*
 * Builds the bar from two sunken labels kept in an array, which the text setter and getter reach
 * by index.
 */
#include "ui/status_bar.h"

#include <QLabel>

namespace ui {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        addWidget(m_panels[i]);
    }
    m_panels[0]->setFixedWidth(450);
    m_panels[1]->setFixedWidth(300);
    m_panels[1]->setAlignment(Qt::AlignCenter);
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    // The panel is 0 or 1, the two labels the constructor makes; the index goes to the array as
    // given.
    m_panels[panel]->setText(text);
}

QString StatusBar::panelText(int panel) const
{
    return m_panels[panel]->text();
}

} // namespace ui
