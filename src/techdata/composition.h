// The composition of a frame or a paste: the raw materials (articles) and the services
// (operations) that go into one frame or one kg of paste, each with a quantity and a unit price.
// One window, TTESSF021A for frames and TTESSF024A for pastes, edits the lines of the current
// header row; for pastes the quantity of a raw material is its percentage, and the percentages
// add up to at most 100.
#pragma once

#include "data/dataset.h"
#include "techdata/composition_price.h"
#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DbGrid;
}

namespace techdata {

// The columns of a lines grid as wide as their contents, the designation taking the rest.
void fitLinesGrid(ui::DbGrid *grid);

// A number in plain decimal form, as the percentage messages show it ("62.5").
QString plainNumber(double value);

struct CompositionRules {
    QString objectName;       // "TTESSF021A"
    QString headerCaption;    // "Quadro : "
    QString articleCaption;   // "Código da MP/MS "
    QString designationCaption;
    QString unitCaption;
    QString quantityCaption;
    QString priceCaption = QStringLiteral("Preço");
    QString quantityTitle;    // the lines grid's title of QTD
    QString quantityPattern;  // "#,###.########"
    QString note = {};        // a line under the fields
    // Pastes: a quantity from above 0 to 100, raw materials adding up to at most 100, the total
    // shown under the lines and reported on closing when it is neither 0 nor 100.
    bool percentages = false;
};

class CompositionWindow : public ui::Dialog {
    Q_OBJECT
public:
    // `lines` follows `header`, whose current row is the frame or paste composed; `priceType` is
    // the general parameters' TIPOPRECO.
    CompositionWindow(const CompositionRules &rules, data::Dataset &header, data::Dataset &lines,
                      const QString &priceType, QWidget *parent = nullptr);
    ~CompositionWindow() override;

    static const CompositionRules &frameRules();
    static const CompositionRules &pasteRules();

    void BotInserirClick();
    void BotCancelarClick();
    void BotDeleteClick();
    // The percentage of the saved raw-material lines (SELPERC's TotPerc).
    double composedPercentage() const;

    // The articles of types "6" to "11" with their three costs and purchase unit, by code and by
    // designation; the operations.
    data::Dataset ARTIGOS1;
    data::Dataset ARTIGOS2;

    QLineEdit *Edit_Header;
    ui::DbGrid *DBGrid1;
    QLineEdit *Edit_Artigo, *Edit_Designacao, *Edit_Unidade, *Edit_Qtd, *Edit_Preco;
    QPushButton *BotInserir, *BotDelete, *BotCancelar;
    QLabel *Label_Perc;

private:
    enum class Choice { None, Material, Service };

    void FormActivate();
    void FormClose();
    void DbGrid1Enter();
    void Edit_QtdExit(ui::FocusMove &move);
    void Edit_PrecoExit(ui::FocusMove &move);
    void chooseArticle(data::Dataset &list);
    void chooseOperation();
    // The current line in editing for a choice; false when there is none.
    bool lineInEditing();
    // The "no article or operation chosen and an empty or 0 value" check; true when refused.
    bool refusedWithoutChoice(QLineEdit *field, ui::FocusMove &move);
    bool readNumber(QLineEdit *field, ui::FocusMove &move, double &value);
    void refuse(ui::FocusMove &move, const QString &message);
    void showPercentage();
    void setLineFieldsEnabled(bool enabled);
    void saveAndReload();

    CompositionRules m_rules;
    data::Dataset &m_header;
    data::Dataset &m_lines;
    QString m_priceType;
    ui::FocusController m_focus{this};
    Choice m_choice = Choice::None;
    bool m_cancelling = false;
    double m_quantity = 0;
    double m_savedPercentage = 0; // the saved percentage of the line chosen again
};

} // namespace techdata
