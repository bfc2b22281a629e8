// The page "Encomendado Forn." of the requirements window: the current material with its total on
// open supplier orders, the open supplier-order lines bought for it ("Enc.Fornecedores") and the
// supplier order of the current line ("N/ Encomenda": its header and lines, read-only).
#pragma once

#include "data/dataset.h"

#include <QWidget>

class QLabel;
class QTabWidget;

namespace ui {
class DbEdit;
class DbGrid;
} // namespace ui

namespace planning {

// Payment term as the header shows it: NRDIAS, TIPDOC and DESCRI separated by single blanks, then
// a blank, PRCDESC and "%" when PRCDESC > 0.
QString paymentTermText(const QVariant &days, const QString &documentType, const QString &description,
                        double discount);

class SupplierOrderPage : public QWidget {
    Q_OBJECT
public:
    // `needs` is the window's LOGARTIGOS, whose current material the page shows.
    SupplierOrderPage(data::Dataset &needs, QWidget *parent = nullptr);

    // Reads the supplier-order rows of the user's current material (after a calculation).
    void open();
    void close();

    data::Dataset LOGFRNENC; // the user's open supplier-order lines, per material
    data::Dataset FRNENCMAS; // the supplier order of the current line
    data::Dataset FRNENCDET; // its lines
    QTabWidget *TbFornec;
    ui::DbGrid *DBGrid35, *DBGrid36;
    QLabel *Label_TotEncFrn;

private:
    QWidget *buildOrderPage();
    void showTotal();

    data::Dataset &m_needs;
};

} // namespace planning
