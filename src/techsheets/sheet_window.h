// TTESSF025, "Fichas Técnicas de Estampados": the technical sheet of every printed product. One
// header row per sheet and component, edited on the page "Classificação" and the quality page;
// under it the machine sequence with its raw materials and the colours with their pastes, each on
// a page of its own (SheetPage). Three grids, each browsed, left to edit and entered again to save.
#pragma once

#include "data/dataset.h"
#include "techsheets/sheet_state.h"
#include "ui/focus_controller.h"
#include "ui/grid_save_cycle.h"
#include "ui/window_life_cycle.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ui {
class DbEdit;
class DbGrid;
class Navigator;
class StatusBar;
} // namespace ui

namespace techsheets {

class MachinesPage;
class ColoursPage;
class QualityPage;
class ValuationPage;

class TTESSF025 : public ui::Dialog {
    Q_OBJECT
public:
    explicit TTESSF025(QWidget *parent = nullptr);
    ~TTESSF025() override;

    // --- What the pages use ---
    ui::FocusController &focus() { return m_focus; }
    SheetWindowState &state() const { return sheetWindowState(); }
    const SheetRights &rights() const { return m_rights; }
    // The header dataset (the data module's FICTECMAS), whose current row the pages edit under.
    data::Dataset &header() const;
    // Field checks of the header and the quality page are skipped while it is 1.
    bool headerCancelling() const { return state().header.cancelFlag == 1; }
    // The page-change step (NBClick) for the page now shown.
    void NBClick();
    // The sub-page step of "Máquinas e Seq. de Côres" (NBCoresClick).
    void NBCoresClick();
    // Shows a page of NB (of NBCores) without running its page-change step; the focus, when it
    // was on the page left, waits on the notebook's tabs.
    void showPage(int page);
    void showSubPage(int page);

    // --- Steps of the window ---
    void FormActivate();
    void FormClose();
    void ReadAcessosUtil();
    void DisableAcessosBotoes();
    void EnableEvents();
    void DisableEvents();
    void DbGrid1Enter();
    void DbGrid1Exit(ui::FocusMove &move);
    void Edit_Codigo1Change();
    void BotInserirClick();
    void BotCancelarClick();
    void BotDeleteClick();
    void BotComponentesClick();
    void BotDesenhosClick();
    void BotQuadrosClick();
    // ReadDesenhos / ReadQuadros: the displays of the current design and frame; false when the
    // code is not in its table.
    bool ReadDesenhos();
    bool ReadQuadros();
    void CleanLabels();
    // Saves the header rows when asked (a failure shown, the changes kept in the cache), reads
    // them anew and finds the current sheet and component again; false when the save failed or
    // the pair is not found.
    bool reloadHeader(bool save);
    bool headerSaved() const { return !header().updatesPending(); }

    // The commercial lookups of the header: service articles by code and by designation, and the
    // customers' names.
    data::Dataset ARTIGOSCLS;
    data::Dataset ARTIGOSALFA;
    data::Dataset CLIENTES;

    QTabWidget *NB;
    QTabWidget *NBCores;
    MachinesPage *machinesPage;
    ColoursPage *coloursPage;
    QualityPage *qualityPage;
    ValuationPage *valuationPage;
    QPushButton *BotCanc;
    ui::StatusBar *StatusBar;

    QLineEdit *Edit_Codigo, *Edit_Componente;
    QToolButton *BotComponentes;
    QLabel *Label_Componente;
    ui::DbEdit *Edit_Artigo, *Edit_DataAbertura, *Edit_Referencia, *Edit_Quadro, *Edit_NroQuadros, *Edit_Desenho;
    ui::DbEdit *Edit_Observ1, *Edit_Observ2, *Edit_Observ3, *Edit_Observ4;
    ui::DbEdit *Edit_Codigo1, *Edit_Componente1;
    QToolButton *BotQuadros, *BotDesenhos;
    QLabel *Label_ArtDes, *Label_Quadro, *Label_Desenho, *Label_Cliente, *Label_TipoEstamp, *Label_NroCores,
        *Label_Largura, *Label_Comprim;
    ui::DbGrid *DBGrid1;
    ui::Navigator *BotNavig;
    QToolButton *BotInserir, *BotCancelar, *BotDelete;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeaderPage();
    void connectHandlers();
    // An exit check of the header, run only while its handlers are attached and not cancelling.
    void onHeaderExit(QWidget *field, void (TTESSF025::*check)(ui::FocusMove &));
    void addLookup(QLineEdit *edit, const QString &text, const QKeySequence &key, void (TTESSF025::*step)());

    void Edit_CodigoExit(ui::FocusMove &move);
    void Edit_ComponenteExit(ui::FocusMove &move);
    void Edit_ArtigoExit(ui::FocusMove &move);
    void Edit_ReferenciaExit(ui::FocusMove &move);
    void Edit_DesenhoExit(ui::FocusMove &move);
    void Edit_QuadroExit(ui::FocusMove &move);
    void Edit_NroQuadrosExit(ui::FocusMove &move);
    void Edit_Observ4Exit(ui::FocusMove &move);
    void ProcArtigosClick();
    void ProcuraAlfabtica1Click();
    void ProcComponentesClick();
    void ProcDesenhosClick();
    void ProcQuadrosClick();

    bool ReadComponentes(const QVariant &code);
    bool ReadArtigos(const QVariant &code);
    void chooseArticle(data::Dataset &list, const QList<std::pair<QString, QString>> &columns);
    // The header row in editing for a lookup's choice; false when there is none.
    bool headerInEditing();
    // Opens a table's maintenance window modally, its lookup datasets closed around it.
    template <class Window, class Report> void openTable(const QList<data::Dataset *> &lookups);
    void openDatasets();
    void closeDatasets();
    void enterGrid();
    void cancelHeaderRow();
    void refuse(ui::FocusMove &move, const QString &message = {});
    void setBrowseButtonsEnabled(bool enabled);

    ui::FocusController m_focus{this};
    ui::GridSaveCycle m_save;
    SheetRights m_rights;
    int m_activations = 0;
    bool m_headerEvents = false;
    bool m_reloading = false; // the header rows are being read anew
    QVariant m_designWhenTaken; // the design of the row taken into editing, for its customer
};

} // namespace techsheets
