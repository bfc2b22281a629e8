// The search/print dialog of a table (TTESSFSPR001 ... TTESSFSPR006): the order of the listing
// ("Numérica" by CODIGO, "Alfabética" by DESIGNACAO), whether the printer set-up comes first,
// and the preview and print buttons. It reorders the very dataset the table's window edits,
// which the window puts back in code order when the dialog closes. The variant without order
// (machine groups, components, print types) prints the dataset as the window loaded it.
#pragma once

#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace data {
class Dataset;
}
namespace ui {
class StatusBar;
}

namespace masters {

class ListingForm;

struct OrderDialogOptions {
    QString objectName; // "TTESSFSPR001"
    QString caption;    // the caption of the table's window
    QString table;      // "TIPOCUSTO"
    bool withOrder = true;
};

class OrderDialog : public ui::Dialog {
    Q_OBJECT
public:
    OrderDialog(ListingForm &report, OrderDialogOptions options, QWidget *parent = nullptr);

    // Reopen the dataset in code / designation order and set the report's order flag.
    void OpenNumerico();
    void OpenAlfabetico();
    void BitPreviewClick();
    void BitPrintClick();
    void BitTerminarClick() { accept(); }
    // At the first activation.
    void FormActivate();

    QLabel *LabelOrdenacao = nullptr;
    QRadioButton *RadNumerica = nullptr;
    QRadioButton *RadAlfabetica = nullptr;
    QCheckBox *ChkPrinterSetup;
    QToolButton *BitPreview, *BitPrint, *BitTerminar;
    ui::StatusBar *StatusBar;

private:
    void reopen(const QString &orderBy, int flag);
    // Reopens in the checked order (with radio buttons only).
    bool reopenChosen();

    ListingForm &m_report;
    OrderDialogOptions m_options;
    ui::FocusController m_focus{this};
};

} // namespace masters
