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
class ComposedArticleWindow : public PricedArticleWindow {
    Q_OBJECT
public:
    ComposedArticleWindow(const masters::WindowDescription &description, masters::WindowState &state,
                          const CompositionRules &rules, data::Dataset &lines, QWidget *parent = nullptr);
    ~ComposedArticleWindow() override;

    void FormActivate() override;
    void DbGrid1Enter() override;
    void BotInserirClick() override;
    void BotMatPrimaClick();
    // The composition's total for the current row, rounded, stored by a plain statement; the
    // rows re-read with the same row current.
    void recomputePrice();

    data::Dataset &lines() const { return m_lines; }

    QToolButton *BotMatPrima;
    ui::DbGrid *DBGrid2;

protected:
    void openDatasets() override;
    void closeDatasets() override;
    // The total of the composition lines of `code`, before rounding.
    virtual double compositionTotal(const QVariant &code) const = 0;

private:
    CompositionRules m_rules;
    data::Dataset &m_lines;
    QString m_priceType;
};

template <class Self> class ComposedArticleList : public ComposedArticleWindow {
public:
    ComposedArticleList(const CompositionRules &rules, data::Dataset &lines, QWidget *parent)
        : ComposedArticleWindow(Self::description(), state(), rules, lines, parent)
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

protected:
    // The plain sum of quantity x unit price over every line.
    double compositionTotal(const QVariant &code) const override;
};

class TTESSF024 : public ComposedArticleList<TTESSF024> {
    Q_OBJECT
public:
    explicit TTESSF024(QWidget *parent = nullptr);
    // Edit_Artigo, Edit_Designacao, Edit_TipoMatPrm, Edit_Preco (per kg, shown only).
    static const masters::WindowDescription &description();

protected:
    // Each raw material's percentage of its unit price, plus quantity x price of the services
    // whose unit is not "%".
    double compositionTotal(const QVariant &code) const override;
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
