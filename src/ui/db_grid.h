// A read-only grid over a Dataset: titles, whole-row selection that stays visible, no editing
// in place (check-box columns excepted). The grid's selected row and the dataset's current row
// follow each other.
//
// How a window uses it:
//   DBGrid1 = new ui::DbGrid(this); DBGrid1->setObjectName("DBGrid1");
//   auto *m = new data::DatasetModel(&dt.TIPOCUSTO, DBGrid1); m->addColumn(...); DBGrid1->setModel(m);
//   focus.onEnter(DBGrid1, [this] { DbGrid1Enter(); });
//   focus.onExit(DBGrid1, [this](ui::FocusMove &m) { DbGrid1Exit(m); });
// Its enter and exit steps are the focus controller's handlers (ui/focus_controller.h), which
// also emits entered()/exited() for the grid.
//
// A grid may also offer "Exportar" (Ctrl+E: its rows as shown, to .xlsx or .csv) and "Localizar"
// (Ctrl+F: the next row whose code or designation holds a text), on its context menu too:
//   DBGrid1->addExportAndFind({"CODIGO", "DESIGNACAO"});
// or "Exportar" alone: DBGrid1->addExport(). A view that is not a DbGrid: ui::addGridExport.
#pragma once

#include "data/dataset_model.h"
#include "ui/grid_export.h"

#include <QTableView>
#include <functional>

class QAction;

namespace ui {

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    // Shows the model's dataset; the model stays owned by the caller (or parented to the grid).
    void setModel(data::DatasetModel *model);
    data::DatasetModel *datasetModel() const { return m_model; }
    data::Dataset *dataset() const { return m_model ? m_model->dataset() : nullptr; }

    // Adds the actions "Exportar" and "Localizar", which work while the grid has the focus;
    // "Localizar" looks in `searchFields`.
    void addExportAndFind(const QStringList &searchFields);
    // Adds "Exportar" alone.
    void addExport();
    QAction *exportAction() const { return m_exportAction; }
    QAction *findAction() const { return m_findAction; }

    // Asks for the file to export to; `selectedFilter` holds the filter chosen. Empty when the
    // user gives none. Replaceable (tests); by default a file dialog.
    SaveFileChooser chooseSaveFile;
    // Asks for the text to look for, shown first in `text`; false when cancelled. Replaceable;
    // by default an input dialog.
    std::function<bool(QWidget *parent, const QString &caption, const QString &label, QString &text)> askText;

    // The rows as the grid shows them, in its visible columns, under a bold row of titles; the
    // sheet named after the grid's window.
    Sheet sheet() const;
    // "Exportar": asks for a file and writes the sheet there, in the format of its extension or,
    // without one, of the filter chosen. A failure is shown in a message.
    void exportRows();
    // "Localizar": asks for a text and makes current the next row (after the current one, going
    // round past the last) that holds it; a message when none does.
    void findNext();
    // That row for `text`, -1 when none holds it.
    int rowContaining(const QString &text) const;
    // Text as the search compares it: accents dropped, case folded ("Confecções" -> "confeccoes").
    static QString searchFolded(const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showCurrentRow();
    void onCurrentChanged(const QModelIndex &current);

    SheetCell cellAt(int row, int column) const;

    data::DatasetModel *m_model = nullptr;
    bool m_syncing = false;
    QStringList m_searchFields;
    QString m_lastSearch;
    QAction *m_exportAction = nullptr;
    QAction *m_findAction = nullptr;
};

} // namespace ui
