// The modal list "Localizar" over a dataset, with the columns a window chooses and an
// incremental search: what the user types finds the first row whose first column begins with
// it (letter case aside). The list moves the dataset itself, so the row on which it is closed
// is the dataset's current row. Windows open it through ui::prompter().lookup(...).
#pragma once

#include "data/dataset_model.h"
#include "ui/prompter.h"

#include <QDialog>

class QLineEdit;

namespace ui {

class DbGrid;

class LookupList : public QDialog {
    Q_OBJECT
public:
    LookupList(data::Dataset &dataset, const LookupColumns &columns, QWidget *parent = nullptr);

    // Finds the first row whose first column begins with `text`; false when none does.
    bool search(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    data::Dataset &m_dataset;
    data::DatasetModel *m_model;
    DbGrid *m_grid;
    QLineEdit *m_search;
};

} // namespace ui
