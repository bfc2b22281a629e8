// The page "Requisições Internas" of the requirements window: the user's supplier assignment, one
// row per material, edited in the grid (each cell's rule runs as the cell is left), the supplier
// lists of the popup menu (F1, F2, F3), and "&Processar", which writes one internal requisition
// and offers to print it.
#pragma once

#include "planning/engine/requisitions.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QTableView;
class QToolButton;

namespace ui {
class FocusMove;
class Navigator;
} // namespace ui

namespace planning {

// The assignment rows kept in memory while the page is edited; written back on processing.
class AssignmentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Article, Designation, Quantity, Supplier, SupplierName, Price, Delivery, Process, ColumnCount };

    // `findSupplier` gives a supplier's name by its number.
    explicit AssignmentModel(std::function<std::optional<QString>(int)> findSupplier, QObject *parent = nullptr);

    void setRows(QList<AssignmentRow> rows);
    const QList<AssignmentRow> &rows() const { return m_rows; }
    // Replaces row `row` as a popup list changed it.
    void replaceRow(int row, const AssignmentRow &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Runs the cell's rule; its message goes through the prompter.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<AssignmentRow> m_rows;
    std::function<std::optional<QString>(int)> m_findSupplier;
};

class RequisitionPage : public QWidget {
    Q_OBJECT
public:
    explicit RequisitionPage(QWidget *parent = nullptr);

    // Builds the user's assignment from the last calculation and shows it.
    void enter();
    void clear();

    // The popup lists on the current row.
    void chooseArticleSupplier(); // F1 "Fornecedores do Artigo"
    void chooseSupplier(bool byName); // F2 "Outros Fornecedores (Num)", F3 "Outros Fornecedores ( Alfa )"
    void BotProcessarClick();

    AssignmentModel *model() const { return m_model; }
    int lastRequisition() const { return m_lastNumber; }

    QTableView *DbGridEnc;
    ui::Navigator *DBNavigator1; // first, previous, next, last over the grid's rows
    QToolButton *BotProcessar;
    QLabel *LabelRequisicao;

signals:
    // The requisition was written and the user chose to print it: the window prints it and
    // recalculates when it is activated again.
    void printRequested(int number);
    void articleChanged(const QString &article);

private:
    RequisitionService service() const;
    void stepThroughCells(ui::FocusMove &move);
    int currentRow() const;

    AssignmentModel *m_model;
    int m_lastNumber = 0;
};

} // namespace planning
