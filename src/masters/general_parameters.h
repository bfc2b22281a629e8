// TTESSF000 "Parâmetros Gerais": the one row of general parameters (PARGER, CODIGO = 1) on the four
// pages of the notebook TB inside PanelInput. No grid, navigator, insert or delete: the row is
// created when missing, stays in editing while the window is open and is saved when it closes.
// Coded fields show the designation of their code beside them; the stock fields are checked only
// while the page "Planeamento" shows. Two buttons open the operations and cost-types windows.
#pragma once

#include "data/dataset.h"
#include "masters/designations.h"
#include "session/rights.h"
#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

#include <QHash>
#include <QKeySequence>
#include <functional>

class QFrame;
class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;

namespace ui {
class DbEdit;
class StatusBar;
} // namespace ui

namespace masters {

class TTESSF000 : public ui::Dialog {
    Q_OBJECT
public:
    // Opens the window of a rights program ("Operacoes", "Tipos de Custos") modally and frees it,
    // as the main program's window table opens it.
    using WindowOpener = std::function<void(const QString &program, QWidget *owner)>;

    explicit TTESSF000(WindowOpener openWindow, QWidget *parent = nullptr);
    ~TTESSF000() override;

    // --- Steps, in the names the handlers carry ---
    void FormActivate();
    void ReadAcessosUtil();
    void DisableAcessosBotoes();
    void TBClick();
    void Edit_TipoPrecoExit(ui::FocusMove &move);
    void Edit_Maquinas_TCExit(ui::FocusMove &move);
    void Edit_Estrutura_TCExit(ui::FocusMove &move);
    void Edit_DepartExit(ui::FocusMove &move);
    void Edit_TrsConsumoExit(ui::FocusMove &move);
    void Edit_TrsDevolExit(ui::FocusMove &move);
    void Edit_TrsEntExit(ui::FocusMove &move);
    void Edit_ArmNroExit(ui::FocusMove &move);
    void Edit_ArmzPrdExit(ui::FocusMove &move);
    void BotOperacoesClick();
    void BotTipoCustoClick();
    void FormClose();

    const session::RightsFlags &rightsFlags() const { return m_rights; }
    data::Dataset &parameters() const { return m_parameters; }
    // A field's edit by name ("Edit_OrcamNro1"); null when there is none.
    ui::DbEdit *edit(const QString &name) const { return m_edits.value(name); }

    QFrame *PanelInput;
    QTabWidget *TB;
    QWidget *pageFichas, *pageOrcamNum, *pageOrcamObs, *pagePlaneamento;
    ui::DbEdit *Edit_TipoPreco, *Edit_Estrutura_TC, *Edit_Maquinas_TC, *Edit_Depart;
    ui::DbEdit *Edit_TrsConsumo, *Edit_TrsDevol, *Edit_ArmNro, *Edit_TrsEnt, *Edit_ArmzPrd;
    QLabel *Label_Estrutura_TC, *Label_Maquinas_TC, *Label_TrsConsumo, *Label_TrsDevol, *Label_TrsEnt, *Label_Armazem,
        *Label_ArmzPrd;
    QToolButton *BotOperacoes, *BotTipoCusto, *BitTerminar;
    ui::StatusBar *StatusBar;

    // The window's own lists of the commercial database, read only.
    data::Dataset departments;
    data::Dataset movements; // STKTRS
    data::Dataset warehouses;

private:
    void buildFichasPage();
    void buildOrcamNumPage();
    void buildOrcamObsPage();
    void buildPlaneamentoPage();
    // A bound edit of PARGER's `column` in `gridColumn` of `row`, with its caption before it when
    // given one.
    ui::DbEdit *addField(QGridLayout *grid, int row, const QString &caption, const QString &name, const QString &column,
                         int width, const QString &hint = {}, int gridColumn = 1);
    QLabel *makeDesignationLabel(QWidget *page, const QString &name);
    QToolButton *makeOpenButton(QWidget *page, const QString &name, const QString &hint);
    // Puts `beside` after the field, on one line with it.
    void lineUp(QGridLayout *grid, ui::DbEdit *field, const QList<QWidget *> &beside);
    void addLookup(ui::DbEdit *edit, const QString &text, std::function<void()> choose);
    void fieldEntered(QWidget *field);
    void fieldLeft();
    // The stock fields' checks, attached while "Planeamento" shows.
    void attachStockChecks(bool attach);
    void refuse(ui::FocusMove &move, const QString &message, bool beep = true);
    // A code field where empty and 0 mean none.
    bool noCode(const QString &column) const;
    // The check of a movement code or warehouse field: empty clears its label; an unknown code is
    // refused with `missing`; `refusal` may refuse a found row with its own message.
    void checkStockCode(ui::FocusMove &move, const QString &column, const Designation &where, QLabel *label,
                        const QString &missing, std::function<QString(int row)> refusal = {});
    void openWindowBetweenCloses(const QString &program);
    void showLabels();
    void ensureRow();
    void layOutFirstShow();

    WindowOpener m_openWindow;
    data::Dataset &m_parameters;
    Designation m_costType, m_operation, m_movement, m_warehouse;
    session::RightsFlags m_rights;
    ui::FocusController m_focus{this};
    QHash<QString, ui::DbEdit *> m_edits;
    QHash<QWidget *, QString> m_hints;
    QList<QWidget *> m_tabOrder;
    QLabel *m_highlighted = nullptr;
    int m_captionCount = 0;
    bool m_eventsEnabled = false;
};

} // namespace masters
