// TTESSF022 "Tabela de Cunhos" and TTESSF023 "Tabela de Tintas": dies (CUNHOS) and inks (TINTAS),
// each an article of the company's article file with its own designation and a typed price, in
// the maintenance window; their range dialogs TTESSFSPR022 / TTESSFSPR023 and report forms
// TTESSFPR022 / TTESSFPR023.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/range_dialog.h"

namespace techdata {

// A list of priced articles: the field after the code is the article (Edit_Artigo), which must be
// one of types "6" to "11" and, on a new entry, proposes its designation and price. The window
// owns the two article lists that the check and the searches read.
class PricedArticleWindow : public masters::MaintenanceWindow {
    Q_OBJECT
public:
    PricedArticleWindow(const masters::WindowDescription &description, masters::WindowState &state,
                        QWidget *parent = nullptr);
    ~PricedArticleWindow() override;

    // The articles of types "6" to "11" with their costs, by code and by designation.
    data::Dataset ARTIGOS1;
    data::Dataset ARTIGOS2;

    // The article field, which holds the place of the designation in the common steps.
    ui::DbEdit *Edit_Artigo() const { return Edit_Designacao; }
    // Edit_ArtigoExit: the article must exist; a new entry takes its designation and price.
    void Edit_DesignacaoExit(ui::FocusMove &move) override;

    // The entry's own designation, which may not be left empty ("Designação Inválida !!!").
    static masters::FieldDescription designationField(const QString &validText);

protected:
    void openDatasets() override;
    void closeDatasets() override;

private:
    void chooseArticle(data::Dataset &list);
};

// A priced-article window class built from Self::description(), its state kept for the run.
template <class Self> class PricedArticleList : public PricedArticleWindow {
public:
    explicit PricedArticleList(QWidget *parent = nullptr) : PricedArticleWindow(Self::description(), state(), parent)
    {
    }
    static masters::WindowState &state()
    {
        static masters::WindowState s;
        return s;
    }
};

class TTESSF022 : public PricedArticleList<TTESSF022> {
    Q_OBJECT
public:
    using PricedArticleList::PricedArticleList;
    // Edit_Artigo, Edit_Designacao, DBEdit3 (colours), Edit_Preco.
    static const masters::WindowDescription &description();
};

class TTESSF023 : public PricedArticleList<TTESSF023> {
    Q_OBJECT
public:
    using PricedArticleList::PricedArticleList;
    // Edit_Artigo, Edit_Designacao, Edit_Preco (per kg).
    static const masters::WindowDescription &description();
};

// "Tabela de Cunhos" / "Tabela de Tintas" within the article bounds, in article or designation order.
class TTESSFPR022 : public masters::WindowListing<TTESSFPR022, TTESSF022> {};
class TTESSFPR023 : public masters::WindowListing<TTESSFPR023, TTESSF023> {};

class TTESSFSPR022 : public masters::RangeDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR022(masters::ListingForm &report, QWidget *parent = nullptr);
};

class TTESSFSPR023 : public masters::RangeDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR023(masters::ListingForm &report, QWidget *parent = nullptr);
};

} // namespace techdata
