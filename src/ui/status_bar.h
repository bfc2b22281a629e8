// The two-panel status bar of every window: panel 0 (450 pixels) shows the hint of the field
// that has the focus, panel 1 (300 pixels, centred) the footer text the main window sets for
// all windows.
#pragma once

#include <QStatusBar>

class QLabel;

namespace ui {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    QLabel *panel(int panel) const { return m_panels[panel]; }

private:
    QLabel *m_panels[2];
};

} // namespace ui
