// TGERFVERSAO "Actualização de Versão ...": shows the upgrade steps while they run, then the new
// version, and closes itself.
#pragma once

#include "app/version_scripts.h"
#include "ui/window_life_cycle.h"

#include <optional>

class QLabel;

namespace ui {
class StatusBar;
}

class TGERFVERSAO : public ui::Dialog {
    Q_OBJECT
public:
    TGERFVERSAO(app::TDTVERSAO &scripts, QWidget *parent = nullptr);

    // The error of a failed upgrade (a script refused, or an unknown recorded version).
    const std::optional<QString> &failure() const { return m_failure; }

private:
    // Once the window is on the screen after its first show.
    void FormActivate();
    void ActualizaVersao();
    void ActVersao();

    app::TDTVERSAO &m_scripts;
    QLabel *m_workingCaption = nullptr;
    QLabel *m_Label_ActVersao = nullptr;
    QLabel *m_finished[3] = {};
    QLabel *m_LabelVersao = nullptr;
    ui::StatusBar *m_status = nullptr;
    std::optional<QString> m_failure;
};
