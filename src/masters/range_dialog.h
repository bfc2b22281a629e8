// The search/print dialog of an article table (TTESSFSPR021 ... TTESSFSPR024): a range of
// article codes ("Limite Artigos", lower empty and upper "ZZZZZZZZZZZZZZZZ" on opening, which
// takes in every code), the order, a grid showing the rows selected, and the preview. The
// article lists in code and in designation order (Insert / Ctrl+Insert in either bound) are
// the dialog's own, opened and closed with it. Frames and pastes reopen the rows at once when
// an order is clicked.
#pragma once

#include "data/dataset.h"
#include "data/dataset_model.h"
#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {
class DbGrid;
class StatusBar;
} // namespace ui

namespace masters {

class ListingForm;

struct RangeDialogOptions {
    QString objectName; // "TTESSFSPR021"
    QString caption;    // the caption of the table's window
    QString table;      // "QUADROS"
    bool reopenOnOrderClick = false;
    // The columns of the dialog's grid; none: every field of the table.
    QList<data::DatasetModel::Column> gridColumns = {};
};

class RangeDialog : public ui::Dialog {
    Q_OBJECT
public:
    static inline const QString kHighestArticle = QStringLiteral("ZZZZZZZZZZZZZZZZ");

    RangeDialog(ListingForm &report, RangeDialogOptions options, QWidget *parent = nullptr);
    ~RangeDialog() override;

    // From the constructor, so that the dialog holds its defaults before it is shown.
    void FormActivate();
    // Every way of closing the dialog, and freeing it unclosed, comes through here, once.
    void FormClose();
    // The bound checks; false when the range is refused (the error flag).
    bool Edit_Artigo1Exit();
    bool Edit_Artigo2Exit();
    void BitPreviewClick();
    // Reopens the table's rows within the bounds typed, in the order checked.
    void reopen();
    int errorFlag() const { return m_errorFlag; }

    QLineEdit *Edit_Artigo1, *Edit_Artigo2;
    QLabel *Label_Designacao1, *Label_Designacao2;
    QRadioButton *RadNumerica, *RadAlfabetica;
    ui::DbGrid *DBGrid1;
    QToolButton *BitPreview, *BitTerminar;
    ui::StatusBar *StatusBar;

    // The article lists: code order and designation order.
    data::Dataset ARTIGOS;
    data::Dataset ARTIGOSALFA;

private:
    void chooseArticle(QLineEdit *edit, data::Dataset &list);
    QString designationOf(const QString &code);

    ListingForm &m_report;
    RangeDialogOptions m_options;
    ui::FocusController m_focus{this};
    QString m_lower, m_upper;
    int m_errorFlag = 0;
};

} // namespace masters
