// The record navigator: first, previous, next and last, as flat buttons that never take the
// focus, each disabled where it cannot move. Hints "Primeiro Registo", "Registo Anterior",
// "Próximo Registo", "Último Registo". A window enables or disables it as a whole (BotNavig).
#pragma once

#include "data/dataset.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QToolButton;

namespace ui {

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    void setDataset(data::Dataset *dataset);
    // A grid over a model of its own instead of a dataset: the buttons move the grid's current
    // row and keep its column; a cell being typed in is committed first, as leaving it does.
    void setView(QAbstractItemView *view);
    // The buttons, named "First", "Prior", "Next" and "Last".
    QToolButton *button(const QString &name) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *addButton(const char *name, const QString &text, const QString &hint);
    void updateButtons();
    // Moves the view's current row to `row`.
    void moveViewTo(int row);
    int viewRows() const;
    int viewRow() const;

    data::Dataset *m_dataset = nullptr;
    QPointer<QAbstractItemView> m_view;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
};

} // namespace ui
