// The page "Valorização" of the technical-sheet window: what one unit of the current component's
// service article costs, and one unit of the whole sheet, from what is stored of the sheet (see
// sheet_costing.h). The batch quantity, the commercial % and the margin are typed on the page,
// starting from the installation's defaults (costing_defaults.h); leaving one of them recomputes.
// Under the figures, the breakdown lines and the parts that counted 0; the breakdown prints through
// the window's report form TTESSFPR025.
#pragma once

#include "techsheets/sheet_costing.h"
#include "techsheets/sheet_page.h"
#include "techsheets/valuation_report.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QToolButton;

namespace ui {
class FocusMove;
}

namespace techsheets {

class ValuationPage : public SheetPage {
    Q_OBJECT
public:
    explicit ValuationPage(TTESSF025 &window, QWidget *parent = nullptr);

    void openDatasets() override;
    void closeDatasets() override;
    void applyRights(const SheetRights &rights) override;
    void leavePage() override {}
    void enterPage() override;

    // Costs the window's current sheet and component with the page's values and shows it.
    void recompute();
    const CostingInput &input() const { return m_input; }
    const CostingResult &result() const { return m_result; }

    void BotPreviewClick();
    void BotImprimirClick();

    QLineEdit *Edit_Lote, *Edit_Comercial, *Edit_Margem;
    QLabel *Label_Componente;
    // The seven figures, in the order of their captions, for the component and the whole sheet.
    std::array<QLabel *, 7> componentFigures, sheetFigures;
    QTableWidget *GridValorizacao;
    QListWidget *ListAvisos;
    QToolButton *BotPreview, *BotImprimir;

private:
    void showResult();
    // The exit check of one of the three values: refuses what cannot be read (or, for the batch,
    // what is not above 0) and recomputes when the value changed.
    void valueExit(QLineEdit *edit, double &value, bool aboveZero, const QString &invalid, ui::FocusMove &move);
    void showValues();
    ValuationPrint printed() const;

    CostingInput m_input;
    CostingResult m_result;
};

} // namespace techsheets
