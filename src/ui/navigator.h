// The record navigator: first, previous, next and last, as flat buttons that never take the
// focus, each disabled where it cannot move. Hints "Primeiro Registo", "Registo Anterior",
// "Próximo Registo", "Último Registo". A window enables or disables it as a whole (BotNavig).
#pragma once

#include "data/dataset.h"

#include <QWidget>

class QToolButton;

namespace ui {

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    void setDataset(data::Dataset *dataset);
    // The buttons, named "First", "Prior", "Next" and "Last".
    QToolButton *button(const QString &name) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *addButton(const char *name, const QString &text, const QString &hint);
    void updateButtons();

    data::Dataset *m_dataset = nullptr;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
};

} // namespace ui
