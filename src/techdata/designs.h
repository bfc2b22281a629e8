// TTESSF020 "Preparação do Desenho": the designs (DESENHO) in the maintenance window, each with
// its print type and its customer from the commercial database, and its photograph, a file in
// the photograph folder named by the design number; the search/print dialog TTESSFSPR020 (three
// ranges, three orders, a simple or a complete listing) and the report form TTESSFPR020.
#pragma once

#include "masters/listing_form.h"
#include "masters/maintenance_window.h"
#include "techdata/design_photograph.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace techdata {

class TTESSF020 : public masters::DescribedWindow<TTESSF020> {
    Q_OBJECT
public:
    explicit TTESSF020(QWidget *parent = nullptr);
    ~TTESSF020() override;
    // Its fields Edit_Data, Edit_NroCores, Edit_Largura and Edit_Comprim, Edit_TipoEstamp
    // (Label_TipoEstamp), Edit_CliNro (Label_CliNome), Edit_Desenv, Edit_Gravacao, the two prices
    // and the two observations.
    static const masters::WindowDescription &description();

    // The customers of the commercial database, by number and by name: CODIGO and NOME.
    data::Dataset CLIENTES1;
    data::Dataset CLIENTES2;
    QToolButton *BotTipoEstamp, *BotLocalizar, *BotDeleteFoto;
    QLabel *M1; // the photograph box

    // Opens the print-types window; the print types are read again after it.
    void BotTipoEstampClick();
    void BotLocalizarClick();
    void BotDeleteFotoClick();
    void Edit_Codigo1Change() override;

    // The photograph place of the session's parameters.
    static DesignPhotograph photographs();
    // The box shows the design's photograph scaled to fit, its aspect kept; empty without one.
    void showPhotograph(qlonglong design);

protected:
    void openDatasets() override;
    void closeDatasets() override;
    void newRowDefaults() override;

private:
    void chooseCustomer(data::Dataset &list);
};

// The listing query of the report form and the choices of its dialog.
struct DesignListingQuery {
    // On the commercial connection, reaching the designs and print types as TESSARIL..
    data::Dataset DESENHO;
    DesignListingQuery();
};

// "Desenhos", in design, print-type or customer order; the complete listing adds after each
// design its observations and its photograph box.
class TTESSFPR020 : private DesignListingQuery,
                    public masters::ListingForm,
                    public data::ModuleInstance<TTESSFPR020> {
public:
    enum Order { ByDesign = 0, ByPrintType = 1, ByCustomer = 2 };
    TTESSFPR020();
    using DesignListingQuery::DESENHO;
    bool complete = false; // "Completa"

protected:
    void addBands(reports::Report &report) const override;
};

class TTESSFSPR020 : public ui::Dialog {
    Q_OBJECT
public:
    TTESSFSPR020(TTESSFPR020 &report, TTESSF020 &window);
    ~TTESSFSPR020() override;

    // The bounds of the three ranges, first to last: design, print type, customer.
    static constexpr int kRanges = 3;
    qlonglong from(int range) const { return m_bounds[range][0]; }
    qlonglong to(int range) const { return m_bounds[range][1]; }

    void FormActivate();
    // Rebuilds and reopens the report form's query from the ranges, the order and the type.
    void OpenDesenhos();
    void BitPreviewClick();
    void BitPrintClick();

    QLineEdit *Edit_Codigo1, *Edit_Codigo2, *Edit_TipoEstamp1, *Edit_TipoEstamp2, *Edit_CliNro1, *Edit_CliNro2;
    QRadioButton *RadDesenho, *RadTipoEstamp, *RadCliente, *RadSimples, *RadCompleta;
    QCheckBox *ChkPrinterSetup;
    ui::DbGrid *DBGrid1;
    QToolButton *BitPreview, *BitPrint, *BitTerminar;
    ui::StatusBar *StatusBar;

private:
    QLineEdit *boundEdit(int range, int end) const;
    // A bound left: its value becomes the integer typed; false when refused.
    bool boundExit(int range, int end, ui::FocusMove &move);
    // The bound that has the focus is taken as if it was left; false when refused.
    bool takeTypedBound();
    void choose(QLineEdit *edit, data::Dataset &list, const ui::LookupColumns &columns, const QString &field);

    TTESSFPR020 &m_report;
    TTESSF020 &m_window;
    ui::FocusController m_focus{this};
    qlonglong m_bounds[kRanges][2] = {};
    bool m_activated = false;
};

} // namespace techdata
