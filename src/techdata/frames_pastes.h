// TTESSF021 "Tabela de Quadros" and TTESSF024 "Tabela de Pastas;Colas e Floco": frames (QUADROS)
// and pastes (PASTASMAS), each an article with a designation and a price computed from its
// composition (QUADROSDET, PASTASDET), kept in the composition window that BotMatPrima opens;
// their range dialogs TTESSFSPR021 / TTESSFSPR024 and report forms TTESSFPR021 / TTESSFPR024.
#pragma once

#include "techdata/composition.h"
#include "techdata/dies_inks.h"

class QToolButton;

namespace techdata {

// A priced article whose price is the rounded total of its composition: recomputed whenever the
// grid is entered after anything but a cancel and whenever the composition window closes. The
// window needs the general parameters' row 1 (its price type) and closes without it.
// "Recalcular preços" re-costs every row of the table at the materials' current costs; it is
// enabled, while the grid has the focus, for a user with the window's INSERIR.
class ComposedArticleWindow : public PricedArticleWindow {
    Q_OBJECT
public:
    ComposedArticleWindow(const masters::WindowDescription &description, masters::WindowState &state,
                          const CompositionRules &rules, data::Dataset &lines, Composed kind,
                          QWidget *parent = nullptr);
    ~ComposedArticleWindow() override;

    void FormActivate() override;
    void DisableAcessosBotoes() override;
    void DbGrid1Enter() override;
    void DbGrid1Exit(ui::FocusMove &move) override;
    void BotInserirClick() override;
    void BotMatPrimaClick();
    // After a confirmation, every row's lines and price re-costed (recostPrices), then what
    // changed and the largest change told; the rows re-read with the same row current.
    void BotRecalcularClick();
    // The composition's total for the current row, rounded, stored by a plain statement; the
    // rows re-read with the same row current.
    void recomputePrice();

    data::Dataset &lines() const { return m_lines; }

    QToolButton *BotMatPrima;
    QToolButton *BotRecalcular;
    ui::DbGrid *DBGrid2;

protected:
    void openDatasets() override;
    void closeDatasets() override;

private:
    bool mayRecost() const;

    CompositionRules m_rules;
    data::Dataset &m_lines;
    Composed m_kind;
    QString m_priceType;
};

template <class Self> class ComposedArticleList : public ComposedArticleWindow {
public:
    ComposedArticleList(const CompositionRules &rules, data::Dataset &lines, Composed kind, QWidget *parent)
        : ComposedArticleWindow(Self::description(), state(), rules, lines, kind, parent)
    {
    }
    static masters::WindowState &state()
    {
        static masters::WindowState s;
        return s;
    }
};

class TTESSF021 : public ComposedArticleList<TTESSF021> {
    Q_OBJECT
public:
    explicit TTESSF021(QWidget *parent = nullptr);
    // Edit_Artigo, Edit_Designacao, Edit_Largura x Edit_Comprim, Edit_Cores, Edit_Preco (shown only).
    static const masters::WindowDescription &description();
};

class TTESSF024 : public ComposedArticleList<TTESSF024> {
    Q_OBJECT
public:
    explicit TTESSF024(QWidget *parent = nullptr);
    // Edit_Artigo, Edit_Designacao, Edit_TipoMatPrm, Edit_Preco (per kg, shown only).
    static const masters::WindowDescription &description();
};

// Under each frame or paste its composition block, the header printed also without lines.
class TTESSFPR021 : public masters::WindowListing<TTESSFPR021, TTESSF021> {
protected:
    void addBands(reports::Report &report) const override;
};
class TTESSFPR024 : public masters::WindowListing<TTESSFPR024, TTESSF024> {
protected:
    void addBands(reports::Report &report) const override;
};

class TTESSFSPR021 : public masters::RangeDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR021(masters::ListingForm &report, QWidget *parent = nullptr);
};

class TTESSFSPR024 : public masters::RangeDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR024(masters::ListingForm &report, QWidget *parent = nullptr);
};

} // namespace techdata
