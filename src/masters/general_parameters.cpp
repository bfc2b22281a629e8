// TTESSF000: the general parameters window.
#include "masters/general_parameters.h"

#include "data/connections.h"
#include "data/tess_module.h"
#include "masters/lookup_keys.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// The chapter under which access rights are looked up, both for the two windows opened from here
// and for this window itself.
const QString kChapter = u"Tabelas Especificas"_s;
// Compared exactly, case included. Edit_TipoPreco turns its input into upper case, so a typed
// "f.t" passes as "F.T".
const QStringList kPriceTypes{u"F.T"_s, u"CUP"_s, u"PMC"_s, u"PUE"_s};

// The width of an edit for `chars` characters of the window's font.
int widthFor(const QWidget *w, int chars)
{
    // With an average character of 7 pixels, 10 characters give 7 * 10 + 12 = 82 pixels.
    return w->fontMetrics().averageCharWidth() * chars + 12;
}

QLabel *heading(const QString &text, QWidget *page)
{
    auto *label = new QLabel(text, page);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(0, 8, 0, 2);
    return label;
}

// The stretch below the grid keeps the rows together at the top of the page. addField later asks
// this grid for its parent widget, which works because the grid sits in a layout already installed
// on the page.
QGridLayout *pageGrid(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);
    outer->addStretch(1);
    return grid;
}

} // namespace

// Builds the whole window but opens no dataset; that waits for FormActivate. The live TDTTESS
// module must exist before the window is made, since its PARGER is taken here. The designations
// get functions instead of datasets, so each search asks for the dataset at that moment.
TTESSF000::TTESSF000(WindowOpener openWindow, QWidget *parent)
    : ui::Dialog(parent), departments(QLatin1String(data::kCommercial)), movements(QLatin1String(data::kCommercial)),
      warehouses(QLatin1String(data::kCommercial)), m_openWindow(std::move(openWindow)),
      m_parameters(data::TDTTESS::live().PARGER), m_costType{.dataset = []() -> data::Dataset & { return data::TDTTESS::live().TIPOCUSTO; }},
      m_operation{.dataset = []() -> data::Dataset & { return data::TDTTESS::live().OPERACOES; }},
      m_movement{.dataset = [this]() -> data::Dataset & { return movements; },
                 .codeField = u"TRSCOD"_s,
                 .nameField = u"TRSNOM"_s},
      m_warehouse{.dataset = [this]() -> data::Dataset & { return warehouses; },
                  .codeField = u"CODIGO"_s,
                  .nameField = u"NOME"_s}
{
    // No handler runs while the window is being built.
    m_focus.setHandlersEnabled(false);
    setObjectName(u"TTESSF000"_s);
    setWindowTitle(u"Parâmetros Gerais"_s);
    // CustomizeWindowHint drops the default title-bar buttons and only the listed ones come back.
    // There is no maximise button, in keeping with the fixed size set in layOutFirstShow.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // These three lists belong to the window and read the commercial database. They are only
    // described here; FormActivate opens them and FormClose closes them.
    departments.setObjectName(u"DEP_COMPRAS"_s);
    departments.setSql(u"Select * From DEP_COMPRAS Order By DEPARTAMENTO"_s);
    departments.setTable(u"DEP_COMPRAS"_s);
    movements.setObjectName(u"STKTRS"_s);
    // TrsCod and TrsNom serve the designation labels, and TipoMov is read by Edit_TrsConsumoExit,
    // so these columns must stay in the list.
    movements.setSql(
        u"Select TrsCod, TrsNom, TrsTip, Devolucao, Consumo, CCusto, TipoMov From STKTRS Order By TrsCod"_s);
    movements.setTable(u"STKTRS"_s);
    warehouses.setObjectName(u"STKARMAZEM"_s);
    warehouses.setSql(u"Select Codigo, Nome From STKARMAZEM Order By Codigo"_s);
    warehouses.setTable(u"STKARMAZEM"_s);

    PanelInput = new QFrame(this);
    PanelInput->setObjectName(u"PanelInput"_s);
    PanelInput->setFrameShape(QFrame::StyledPanel);
    ui::paintBackground(PanelInput, ui::kWindowColour);
    TB = new QTabWidget(PanelInput);
    TB->setObjectName(u"TB"_s);
    // Clicking a page's tab leaves the field like any other move, so the field's check can keep
    // the focus (and the page) where it is.
    TB->tabBar()->setFocusPolicy(Qt::StrongFocus);
    auto *panelLayout = new QVBoxLayout(PanelInput);
    panelLayout->addWidget(TB);
    auto page = [this](const QString &name, const QString &title) {
        auto *w = new QWidget(TB);
        w->setObjectName(name);
        ui::paintBackground(w, ui::kWindowColour);
        TB->addTab(w, title);
        return w;
    };
    pageFichas = page(u"TabFichas"_s, u" Fichas Técnicas "_s);
    pageOrcamNum = page(u"TabOrcamNum"_s, u" Orçamentos (Num)"_s);
    pageOrcamObs = page(u"TabOrcamObs"_s, u"Orçamentos (Obs)"_s);
    pagePlaneamento = page(u"TabPlaneamento"_s, u"Planeamento"_s);
    // These calls fill the Edit_ and Label_ pointers, so they must come before the handlers and
    // lookups below that use them. Their order also sets the tab order, because addField appends
    // each field to m_tabOrder.
    buildFichasPage();
    buildOrcamNumPage();
    buildOrcamObsPage();
    buildPlaneamentoPage();
    // Connected only after the pages exist: adding the first tab changes the current page, and
    // TBClick would then run before the status bar and the stock fields were made.
    connect(TB, &QTabWidget::currentChanged, this, [this] { TBClick(); });

    BitTerminar = ui::actionButton(this, u"BitTerminar"_s, u"&Terminar"_s, u"Terminar"_s);
    BitTerminar->setStatusTip(u"Terminar"_s);
    BitTerminar->setMinimumWidth(96);
    BitTerminar->setEnabled(false); // until the activation has made the row
    connect(BitTerminar, &QToolButton::clicked, this, [this] { close(); });

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addWidget(PanelInput, 1);
    outer->addLayout(buttons);
    outer->addWidget(StatusBar);

    // Every field: its caption stands out and its hint shows while it has the focus.
    connect(&m_focus, &ui::FocusController::exited, this, [this] { fieldLeft(); });
    // These four checks stay attached. Those of the stock fields come and go with their page, in
    // attachStockChecks.
    m_focus.onExit(Edit_TipoPreco, [this](ui::FocusMove &m) { Edit_TipoPrecoExit(m); });
    m_focus.onExit(Edit_Maquinas_TC, [this](ui::FocusMove &m) { Edit_Maquinas_TCExit(m); });
    m_focus.onExit(Edit_Estrutura_TC, [this](ui::FocusMove &m) { Edit_Estrutura_TCExit(m); });
    m_focus.onExit(Edit_Depart, [this](ui::FocusMove &m) { Edit_DepartExit(m); });

    // The list offers all cost types, not just those for machines. A wrong class can be chosen
    // here, and Edit_Maquinas_TCExit refuses it when the field is left.
    addLookup(Edit_Maquinas_TC, u"Localizar"_s, [this] {
        data::Dataset &costTypes = data::TDTTESS::live().TIPOCUSTO;
        if (!ui::prompter().lookup(
                costTypes,
                {{u"CODIGO"_s, u"Tipo Custo"_s}, {u"DESIGNACAO"_s, u"Designação"_s}, {u"DESPERD"_s, u"% Desperd."_s}}))
            return;
        m_parameters.setValue(u"MAQUINAS_TC"_s, costTypes.value(u"CODIGO"_s));
        Label_Maquinas_TC->setText(costTypes.value(u"DESIGNACAO"_s).toString());
    });
    addLookup(Edit_Estrutura_TC, u"Localizar"_s, [this] {
        data::Dataset &operations = data::TDTTESS::live().OPERACOES;
        if (!ui::prompter().lookup(
                operations,
                {{u"CODIGO"_s, u"Operação"_s}, {u"DESIGNACAO"_s, u"Designação"_s}, {u"PRECO"_s, u"Valor"_s}}))
            return;
        m_parameters.setValue(u"ESTRUTURA"_s, operations.value(u"CODIGO"_s));
        Label_Estrutura_TC->setText(operations.value(u"DESIGNACAO"_s).toString());
    });
    addLookup(Edit_Depart, u"Localizar"_s, [this] {
        if (ui::prompter().lookup(departments, {{u"DEPARTAMENTO"_s, u"Departamento"_s}}))
            m_parameters.setValue(u"DEPARTAMENTO"_s, departments.value(u"DEPARTAMENTO"_s));
    });
    // The stock lookups write the code; the label follows when the field is left.
    const auto stockLookup = [this](ui::DbEdit *edit, data::Dataset &list, const ui::LookupColumns &columns,
                                    const QString &code) {
        // The column to write comes from the edit itself, so one function serves all five stock
        // fields. The list is captured by reference; it is movements or warehouses, members of
        // this window.
        addLookup(edit, u"&Procurar"_s, [this, edit, &list, columns, code] {
            if (ui::prompter().lookup(list, columns)) m_parameters.setValue(edit->field(), list.value(code));
        });
    };
    const ui::LookupColumns movementColumns{
        {u"TRSCOD"_s, u"Cód."_s}, {u"TRSNOM"_s, u"Designação"_s}, {u"TIPOMOV"_s, u"Tipo Mov."_s}};
    const ui::LookupColumns warehouseColumns{{u"CODIGO"_s, u"Codigo"_s}, {u"NOME"_s, u"Nome"_s}};
    for (ui::DbEdit *e : {Edit_TrsConsumo, Edit_TrsDevol, Edit_TrsEnt})
        stockLookup(e, movements, movementColumns, u"TRSCOD"_s);
    for (ui::DbEdit *e : {Edit_ArmNro, Edit_ArmzPrd})
        stockLookup(e, warehouses, warehouseColumns, u"CODIGO"_s);

    lifeCycle().onShown([this] { layOutFirstShow(); });
    lifeCycle().onActivated([this] { FormActivate(); });
    // Coming back from another window runs the same method. It refreshes the rights, then returns
    // early when the row is still being edited.
    lifeCycle().onReactivated([this] { FormActivate(); });
    // A number typed into the field that has the focus is taken into the row before it is saved;
    // one that is no number keeps the window open with the field's message.
    lifeCycle().onCloseQuery([this] {
        // When the focus is not in a bound field there is nothing to take over, and the window may
        // close.
        auto *focused = qobject_cast<ui::DbEdit *>(focusWidget());
        return !focused || focused->commit();
    });
    lifeCycle().onClosing([this] { FormClose(); });
}

TTESSF000::~TTESSF000()
{
    // Done in this class's own destructor because FormClose, registered with onClosing, uses
    // datasets and members that are gone once this destructor has ended.
    lifeCycle().ensureClosed();
}

// --- Building ---

ui::DbEdit *TTESSF000::addField(QGridLayout *grid, int row, const QString &caption, const QString &name,
                                const QString &column, int width, const QString &hint, int gridColumn)
{
    // The common path of the window's fields. Besides making and binding the edit, it records its
    // hint and its place in the tab order and attaches the enter handler; a field made in another
    // way would get none of these.
    QWidget *page = grid->parentWidget();
    auto *edit = new ui::DbEdit(page);
    edit->setObjectName(name);
    edit->bind(&m_parameters, column);
    edit->setFixedWidth(width);
    if (!caption.isEmpty()) {
        QLabel *label = ui::makeCaption(caption, m_captionCount++, edit);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The caption goes one column to the left of the field, so a field with a caption needs a
        // gridColumn of at least 1.
        grid->addWidget(label, row, gridColumn - 1);
    }
    grid->addWidget(edit, row, gridColumn, Qt::AlignLeft);
    m_edits.insert(name, edit);
    m_hints.insert(edit, hint);
    m_tabOrder << edit;
    m_focus.onEnter(edit, [this, edit] { fieldEntered(edit); });
    return edit;
}

// Starts empty and is filled by Designation::show or by a lookup. It has no buddy, so fieldEntered
// does not take it for a field's caption.
QLabel *TTESSF000::makeDesignationLabel(QWidget *page, const QString &name)
{
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setMinimumWidth(widthFor(label, 40));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
    return label;
}

// Puts a field that addField has already placed into a row of its own together with the widgets
// beside it. The cell must be read before the field is removed from the grid; the new row then
// starts in that cell and, with -1, runs to the last column.
void TTESSF000::lineUp(QGridLayout *grid, ui::DbEdit *field, const QList<QWidget *> &beside)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
    grid->removeWidget(field);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(field);
    for (QWidget *w : beside)
        line->addWidget(w);
    line->addStretch(1);
    grid->addLayout(line, row, column, 1, -1);
}

QToolButton *TTESSF000::makeOpenButton(QWidget *page, const QString &name, const QString &hint)
{
    QToolButton *b = ui::actionButton(page, name, u"..."_s, hint);
    b->setStatusTip(hint);
    // Raised, so that it reads as a button beside the field.
    b->setAutoRaise(false);
    return b;
}

void TTESSF000::buildFichasPage()
{
    QGridLayout *grid = pageGrid(pageFichas);
    Edit_TipoPreco = addField(grid, 0, u"Preço p/Cálculo Mát.Prima : "_s, u"Edit_TipoPreco"_s, u"TIPOPRECO"_s,
                              widthFor(this, 5), u"(F.T)-(CUP)-(PMC)-(PUE)"_s);
    // The check on leaving compares with upper-case values.
    Edit_TipoPreco->setUpperCase(true);
    lineUp(grid, Edit_TipoPreco, {new QLabel(u"(F.T)-(CUP)-(PMC)-(PUE)"_s, pageFichas)});

    Edit_Estrutura_TC = addField(grid, 1, u"Operação Estrutura ?"_s, u"Edit_Estrutura_TC"_s, u"ESTRUTURA"_s,
                                 widthFor(this, 7), u"Tecla <INS> Localizar Operação"_s);
    BotOperacoes = makeOpenButton(pageFichas, u"BotOperacoes"_s, u"Abertura de Operacoes"_s);
    connect(BotOperacoes, &QToolButton::clicked, this, [this] { BotOperacoesClick(); });
    Label_Estrutura_TC = makeDesignationLabel(pageFichas, u"Label_Estrutura_TC"_s);
    lineUp(grid, Edit_Estrutura_TC, {BotOperacoes, Label_Estrutura_TC});

    // A local is enough: no check or lookup refers to this field later.
    ui::DbEdit *waste =
        addField(grid, 2, u"Desperdício Geral ?"_s, u"Edit_DespGeral"_s, u"DESP_GERAL"_s, widthFor(this, 10));
    waste->setDisplayFormat(data::DisplayFormat::number(u"#,##0.00"_s));
    lineUp(grid, waste, {new QLabel(u"(%)"_s, pageFichas)});

    grid->addWidget(heading(u"Para inputação de desperdício"_s, pageFichas), 3, 0, 1, -1);
    Edit_Maquinas_TC = addField(grid, 4, u"Tipo de Custo Máquinas ?"_s, u"Edit_Maquinas_TC"_s, u"MAQUINAS_TC"_s,
                                widthFor(this, 7), u"Tecla <INS> Localizar Tipo de Custo"_s);
    BotTipoCusto = makeOpenButton(pageFichas, u"BotTipoCusto"_s, u"Abertura de Tipos de Custo"_s);
    connect(BotTipoCusto, &QToolButton::clicked, this, [this] { BotTipoCustoClick(); });
    Label_Maquinas_TC = makeDesignationLabel(pageFichas, u"Label_Maquinas_TC"_s);
    lineUp(grid, Edit_Maquinas_TC, {BotTipoCusto, Label_Maquinas_TC});

    grid->addWidget(heading(u"Logistica - Requisições Internas"_s, pageFichas), 5, 0, 1, -1);
    Edit_Depart = addField(grid, 6, u"Departamento : "_s, u"Edit_Depart"_s, u"DEPARTAMENTO"_s, widthFor(this, 22),
                           u"Tecla <INS> Localizar Departamento"_s);
    grid->setColumnStretch(1, 1);
}

void TTESSF000::buildOrcamNumPage()
{
    QGridLayout *grid = pageGrid(pageOrcamNum);
    grid->addWidget(heading(u"Numeração"_s, pageOrcamNum), 0, 1);
    grid->addWidget(heading(u"Vias por Documento"_s, pageOrcamNum), 0, 2);
    // Row n holds two fields: for n = 3, ORCAMNRO3 in column 1 and ORCAMVIA3 in column 2. The
    // second has no caption because that would land in column 1, on top of the number. The tab
    // order goes across each row before the next.
    for (int n = 1; n <= 5; ++n) {
        addField(grid, n, u"%1ª Série : "_s.arg(n), u"Edit_OrcamNro%1"_s.arg(n), u"ORCAMNRO%1"_s.arg(n),
                 widthFor(this, 10));
        // The copies sit beside the numbering, in the row's second column.
        addField(grid, n, {}, u"Edit_OrcamVia%1"_s.arg(n), u"ORCAMVIA%1"_s.arg(n), widthFor(this, 17), {}, 2);
    }
    grid->setColumnStretch(3, 1);
}

void TTESSF000::buildOrcamObsPage()
{
    QGridLayout *grid = pageGrid(pageOrcamObs);
    // One counter runs through the page: payment terms in rows 0 to 4, delivery in 5, transport in
    // 6 and sale terms in 7 to 10. Only the first line of each group carries the caption.
    int row = 0;
    for (int n = 1; n <= 5; ++n, ++row)
        addField(grid, row, n == 1 ? u"Cond.Pagamento : "_s : QString(), u"Edit_CndPgt%1"_s.arg(n),
                 u"CNDPGT%1"_s.arg(n), widthFor(this, 52));
    addField(grid, row++, u"Prazo de Entrega : "_s, u"Edit_PrzEnt"_s, u"PRZENT"_s, widthFor(this, 62));
    addField(grid, row++, u"Transporte : "_s, u"Edit_Transporte"_s, u"TRANSPORTE"_s, widthFor(this, 32));
    for (int n = 1; n <= 4; ++n, ++row)
        addField(grid, row, n == 1 ? u"Condições de Venda : "_s : QString(), u"Edit_Observ%1"_s.arg(n),
                 u"OBSERV%1"_s.arg(n), widthFor(this, 87));
    grid->setColumnStretch(2, 1);
}

void TTESSF000::buildPlaneamentoPage()
{
    QGridLayout *grid = pageGrid(pagePlaneamento);
    const QString search = u"Tecla <INS> Procurar ..."_s;
    const int code = widthFor(this, 8);
    // A stock code with its designation beside it.
    const auto stockField = [&](int row, const QString &caption, const QString &name, const QString &column,
                                const QString &labelName, QLabel *&label) {
        // The label parameter is a reference to the member pointer, so one call sets both the
        // Label_ member and, through the return value, the Edit_ member.
        ui::DbEdit *edit = addField(grid, row, caption, name, column, code, search);
        label = makeDesignationLabel(pagePlaneamento, labelName);
        lineUp(grid, edit, {label});
        return edit;
    };
    grid->addWidget(heading(u"Tratamento de Stock - Consumo de Materiais"_s, pagePlaneamento), 0, 0, 1, -1);
    Edit_TrsConsumo = stockField(1, u"Cod.Mov. para Consumo : "_s, u"Edit_TrsConsumo"_s, u"TRS_CONSUMO"_s,
                                 u"Label_TrsConsumo"_s, Label_TrsConsumo);
    Edit_TrsDevol = stockField(2, u"Cod.Mov. para Devolução Armz. : "_s, u"Edit_TrsDevol"_s, u"TRS_DEVOL"_s,
                               u"Label_TrsDevol"_s, Label_TrsDevol);
    Edit_ArmNro =
        stockField(3, u"Armazém Consumo : "_s, u"Edit_ArmNro"_s, u"ARMNRO"_s, u"Label_Armazem"_s, Label_Armazem);
    grid->addWidget(heading(u"Tratamento de Stock - Entrada de Produto Acabado"_s, pagePlaneamento), 4, 0, 1, -1);
    Edit_TrsEnt = stockField(5, u"Cod.Mov. para Entrada : "_s, u"Edit_TrsEnt"_s, u"TRS_PRODUTO"_s, u"Label_TrsEnt"_s,
                             Label_TrsEnt);
    Edit_ArmzPrd =
        stockField(6, u"Armazém : "_s, u"Edit_ArmzPrd"_s, u"ARMZ_PRODUTO"_s, u"Label_ArmzPrd"_s, Label_ArmzPrd);

    // Row 7 is a gap of 10 pixels, so the five REQVIA fields, at 7 + n, take rows 8 to 12.
    grid->addItem(new QSpacerItem(0, 10), 7, 0);
    for (int n = 1; n <= 5; ++n)
        addField(grid, 7 + n, n == 1 ? u"Vias - Requisições a Armazém : "_s : QString(), u"Edit_ReqVia%1"_s.arg(n),
                 u"REQVIA%1"_s.arg(n), widthFor(this, 17));
    grid->setColumnStretch(1, 1);
}

void TTESSF000::addLookup(ui::DbEdit *edit, const QString &text, std::function<void()> choose)
{
    LookupKeys &keys = LookupKeys::of(edit);
    // m_eventsEnabled is read when the check is called, not now. It is still false at this point;
    // FormActivate turns it on and FormClose turns it off.
    keys.setEnabledCheck([this] { return m_eventsEnabled; });
    keys.add(text, QKeySequence(Qt::Key_Insert), [choose = std::move(choose)] {
        // The choice runs from a Qt event, and an exception must not travel through Qt's event
        // loop, so a database error is shown here.
        try {
            choose();
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    });
}

void TTESSF000::layOutFirstShow()
{
    // Follows the order in which the fields were created, page after page. Testing i + 1 against
    // the size also covers a list of one field or none.
    for (int i = 0; i + 1 < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder[i], m_tabOrder[i + 1]);
    setFixedSize(sizeHint());
    // rect().center() is the window's middle measured from its own corner. An area of 1920 x 1040
    // and a window of 800 x 600 give (959, 519) - (399, 299) = (560, 220). The size must be fixed
    // before this, or the middle would be wrong.
    if (const QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    TB->setCurrentWidget(pageFichas);
    Edit_TipoPreco->setFocus(Qt::OtherFocusReason);
}

// --- Field enter and leave ---

void TTESSF000::fieldEntered(QWidget *field)
{
    // The previous caption is reset first, so no more than one stands out. This also lets refuse
    // call the method again for a field that is already marked.
    fieldLeft();
    // The caption is found among the page's direct children by its buddy, so it must share the
    // field's parent. A field without a caption, such as the copies beside the numbering, shows
    // just its hint.
    for (QLabel *label : field->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() != field) continue;
        ui::highlightCaption(label, true);
        m_highlighted = label;
    }
    StatusBar->setPanelText(0, m_hints.value(field));
}

// Can be called when no field is marked: it then only empties the hint panel. TBClick and
// fieldEntered rely on this.
void TTESSF000::fieldLeft()
{
    if (m_highlighted) ui::highlightCaption(m_highlighted, false);
    m_highlighted = nullptr;
    StatusBar->setPanelText(0, {});
}

// --- Activation ---

void TTESSF000::FormActivate()
{
    StatusBar->setPanelText(1, session::current().footerMark);
    // Must come before DisableAcessosBotoes, which uses the rights read here. Both run at each
    // activation, before the early return below, so a change of rights shows without reopening the
    // window.
    ReadAcessosUtil();
    DisableAcessosBotoes();
    // The row stays in editing while the window is open: back from another window, it is kept.
    if (m_parameters.isOpen() && m_parameters.state() != data::Dataset::State::Browse) return;
    try {
        data::TDTTESS &dt = data::TDTTESS::live();
        // Only closed datasets are opened, because those of the live module may already be open.
        for (data::Dataset *d : {&m_parameters, &dt.TIPOCUSTO, &dt.OPERACOES, &departments})
            if (!d->isOpen()) d->open();
        // Needs the parameters open, and must come before the labels, which read their codes from
        // the row it selects.
        ensureRow();
        m_operation.show(Label_Estrutura_TC, m_parameters.value(u"ESTRUTURA"_s));
        m_costType.show(Label_Maquinas_TC, m_parameters.value(u"MAQUINAS_TC"_s));
        for (data::Dataset *d : {&movements, &warehouses})
            if (!d->isOpen()) d->open();
        showLabels();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        // Nothing to change, but the window can be closed.
        BitTerminar->setEnabled(true);
        return;
    }
    // Turned on only when the row and the lists are ready. After a database error on the first
    // activation they stay off, so no field check searches a list that did not open.
    m_eventsEnabled = true;
    m_focus.setHandlersEnabled(true);
    // Sets the stock checks for the current page. It also clears the marked caption, so the
    // focused field is marked again after it.
    TBClick();
    // The field Qt focused at the first show was entered before the handlers were attached.
    if (auto *field = qobject_cast<ui::DbEdit *>(focusWidget())) fieldEntered(field);
    BitTerminar->setEnabled(true);
}

// Each "..." button follows the user's right to open its program, and the rights for this window
// itself are kept in m_rights. The program names must be the ones passed on by the buttons' click
// methods.
void TTESSF000::ReadAcessosUtil()
{
    const session::Session &s = session::current();
    const auto mayOpen = [&s](const QString &program) {
        return session::rights().mayOpen(s.WAplicacao, kChapter, program, s.WUtil);
    };
    BotOperacoes->setEnabled(mayOpen(u"Operacoes"_s));
    BotTipoCusto->setEnabled(mayOpen(u"Tipos de Custos"_s));
    m_rights = session::readWindowRights(kChapter, u"Parametros Gerais"_s);
}

void TTESSF000::DisableAcessosBotoes()
{
    // Without INSERIR "S" every field is read only; the pages can still be turned to read them.
    const bool changes = session::granted(m_rights.INSERIR);
    // Disabling a page disables all the widgets on it, including the "..." buttons that
    // ReadAcessosUtil had enabled. The tab bar is not part of a page, so it keeps working.
    for (int i = 0; i < TB->count(); ++i)
        TB->widget(i)->setEnabled(changes);
}

// The parameters are a single row with CODIGO 1, created if it does not exist. Both branches leave
// the dataset in a state other than Browse, which FormActivate tests to know that the row is
// already being edited.
void TTESSF000::ensureRow()
{
    const QString code = u"CODIGO"_s;
    if (!m_parameters.locate(code, {1}))
        m_parameters.append();
    else
        m_parameters.edit();
    // Needed for an appended row; a row that was found already has this value.
    m_parameters.setValue(code, 1);
}

// Only shows: a code that is not in its list gives an empty label and no message. The refusal
// comes from checkStockCode, when the field is left.
void TTESSF000::showLabels()
{
    const auto value = [this](const char *column) { return m_parameters.value(QLatin1String(column)); };
    m_movement.show(Label_TrsConsumo, value("TRS_CONSUMO"));
    m_movement.show(Label_TrsDevol, value("TRS_DEVOL"));
    m_movement.show(Label_TrsEnt, value("TRS_PRODUTO"));
    m_warehouse.show(Label_Armazem, value("ARMNRO"));
    m_warehouse.show(Label_ArmzPrd, value("ARMZ_PRODUTO"));
}

// --- Page change ---

void TTESSF000::TBClick()
{
    fieldLeft();
    // The five stock checks are active only while the planning page is the current one.
    attachStockChecks(TB->currentWidget() == pagePlaneamento);
}

void TTESSF000::attachStockChecks(bool attach)
{
    using Check = void (TTESSF000::*)(ui::FocusMove &);
    // Pairs each field with its check, so attaching and detaching go through the same list. A new
    // stock field with a check needs an entry here.
    const std::pair<ui::DbEdit *, Check> checks[] = {{Edit_TrsConsumo, &TTESSF000::Edit_TrsConsumoExit},
                                                     {Edit_TrsDevol, &TTESSF000::Edit_TrsDevolExit},
                                                     {Edit_TrsEnt, &TTESSF000::Edit_TrsEntExit},
                                                     {Edit_ArmNro, &TTESSF000::Edit_ArmNroExit},
                                                     {Edit_ArmzPrd, &TTESSF000::Edit_ArmzPrdExit}};
    for (const auto &[edit, check] : checks) {
        // The member pointer is captured by value because the table exists only during this call.
        // An empty function takes the check off.
        if (attach)
            m_focus.onExit(edit, [this, check](ui::FocusMove &m) { (this->*check)(m); });
        else
            m_focus.onExit(edit, {});
    }
}

// --- Field checks ---

void TTESSF000::refuse(ui::FocusMove &move, const QString &message, bool beep)
{
    // The common end of a failed check: message first, then the focus is held. The stock checks
    // pass false and so give no beep.
    if (beep) ui::prompter().beep();
    ui::prompter().message(message);
    move.stay();
    // The field keeps the focus, so it stays the one standing out.
    fieldEntered(move.from());
}

// Null, 0 and text that is no number all count as no code, since toLongLong gives 0 for such text.
bool TTESSF000::noCode(const QString &column) const
{
    const QVariant v = m_parameters.value(column);
    return v.isNull() || v.toLongLong() == 0;
}

// An empty field is refused as well, because "" is not among the price types. The field can be
// left only with one of the four values.
void TTESSF000::Edit_TipoPrecoExit(ui::FocusMove &move)
{
    if (!kPriceTypes.contains(m_parameters.value(u"TIPOPRECO"_s).toString()))
        refuse(move, u"Digite [F.T]/[CUP]/[PMC]/[PUE] ..."_s);
}

void TTESSF000::Edit_Maquinas_TCExit(ui::FocusMove &move)
{
    StatusBar->setPanelText(0, {});
    // Cleared before the checks, so an empty or refused code does not keep the designation of the
    // previous one.
    Label_Maquinas_TC->clear();
    if (noCode(u"MAQUINAS_TC"_s)) return;
    const int row = m_costType.rowOf(m_parameters.value(u"MAQUINAS_TC"_s));
    if (row < 0) {
        refuse(move, u"Tipo de Custo Inválido ..."_s);
        return;
    }
    // The code exists, but only class 4 is for machines, as in the legend of the cost types
    // window. A cost type with CLAS 2 is refused here although its code is valid.
    if (data::TDTTESS::live().TIPOCUSTO.value(row, u"CLAS"_s).toLongLong() != 4) {
        refuse(move, u"Escolha um Tipo de Custo para Máquinas ... Classificação =[4]"_s);
        return;
    }
    Label_Maquinas_TC->setText(data::TDTTESS::live().TIPOCUSTO.value(row, u"DESIGNACAO"_s).toString());
}

// Follows the steps of Edit_Maquinas_TCExit without the class test: an operation that exists is
// accepted, and an empty or zero code just clears the label.
void TTESSF000::Edit_Estrutura_TCExit(ui::FocusMove &move)
{
    StatusBar->setPanelText(0, {});
    Label_Estrutura_TC->clear();
    if (noCode(u"ESTRUTURA"_s)) return;
    const QVariant code = m_parameters.value(u"ESTRUTURA"_s);
    if (m_operation.rowOf(code) < 0) {
        refuse(move, u"Tipo de Custo Inválido ..."_s);
        return;
    }
    m_operation.show(Label_Estrutura_TC, code);
}

// Only clears the hint. A department is kept as typed, without a search in the list.
void TTESSF000::Edit_DepartExit(ui::FocusMove &)
{
    StatusBar->setPanelText(0, {});
}

void TTESSF000::checkStockCode(ui::FocusMove &move, const QString &column, const Designation &where, QLabel *label,
                               const QString &missing, std::function<QString(int row)> refusal)
{
    // Only null means no code here; unlike in noCode, 0 is searched like other values. A code must
    // be found and then pass the optional refusal, which returns an empty string to accept the
    // row. The label changes when the code is empty or accepted, so after a refusal it still shows
    // the earlier designation.
    const QVariant code = m_parameters.value(column);
    if (code.isNull()) {
        label->clear();
        return;
    }
    const int row = where.rowOf(code);
    if (row < 0) {
        refuse(move, missing, false);
        return;
    }
    if (refusal) {
        if (const QString message = refusal(row); !message.isEmpty()) {
            refuse(move, message, false);
            return;
        }
    }
    where.show(label, code);
}

void TTESSF000::Edit_TrsConsumoExit(ui::FocusMove &move)
{
    // Consumption accepts only a movement whose TIPOMOV is exactly "SCI". An unknown code is
    // reported as "Inexistente", a known one of another type as "Inválido".
    checkStockCode(move, u"TRS_CONSUMO"_s, m_movement, Label_TrsConsumo, u"Codigo de Movimento Inexistente ..."_s,
                   [this](int row) {
                       return movements.value(row, u"TIPOMOV"_s).toString() == u"SCI"
                                  ? QString()
                                  : u"Codigo de Movimento Inválido ..."_s;
                   });
}

void TTESSF000::Edit_TrsDevolExit(ui::FocusMove &move)
{
    // No refusal function is passed, so a movement of whatever type is accepted as long as the
    // code exists.
    checkStockCode(move, u"TRS_DEVOL"_s, m_movement, Label_TrsDevol, u"Codigo de Movimento Inexistente ..."_s);
}

void TTESSF000::Edit_TrsEntExit(ui::FocusMove &move)
{
    checkStockCode(move, u"TRS_PRODUTO"_s, m_movement, Label_TrsEnt, u"Codigo de Movimento Inexistente ..."_s);
}

void TTESSF000::Edit_ArmNroExit(ui::FocusMove &move)
{
    checkStockCode(move, u"ARMNRO"_s, m_warehouse, Label_Armazem, u"Armazém Inexistente ..."_s);
}

void TTESSF000::Edit_ArmzPrdExit(ui::FocusMove &move)
{
    checkStockCode(move, u"ARMZ_PRODUTO"_s, m_warehouse, Label_ArmzPrd, u"Armazém Inexistente ..."_s);
}

// --- The two windows opened from here ---

void TTESSF000::openWindowBetweenCloses(const QString &program)
{
    data::TDTTESS &dt = data::TDTTESS::live();
    // That window opens and closes these itself; opened again after it, the checks here see its
    // changes.
    dt.TIPOCUSTO.close();
    dt.OPERACOES.close();
    // With no opener set, the two datasets are just closed and opened again.
    if (m_openWindow) m_openWindow(program, this);
    try {
        // Must be open again before a field is left: for a closed dataset Designation::rowOf gives
        // -1, and a correct code would be refused as invalid.
        dt.OPERACOES.open();
        dt.TIPOCUSTO.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

void TTESSF000::BotOperacoesClick()
{
    // The name must match the one ReadAcessosUtil checks for this button.
    openWindowBetweenCloses(u"Operacoes"_s);
}

void TTESSF000::BotTipoCustoClick()
{
    openWindowBetweenCloses(u"Tipos de Custos"_s);
}

// --- Closing ---

void TTESSF000::FormClose()
{
    // Events and checks go off before the datasets are closed. Otherwise a change of focus during
    // closing could look for a code in a closed dataset and hold the focus with a message.
    m_eventsEnabled = false;
    m_focus.setHandlersEnabled(false);
    try {
        // Saves the row that has been in editing since FormActivate. The dataset can be closed
        // here when the activation failed. An error is caught, so the datasets below are closed in
        // that case too.
        if (m_parameters.isOpen()) m_parameters.applyUpdates();
    } catch (const data::DatabaseError &e) {
        // A refusal the update-error dialog showed is a ReportedError, not shown again.
        ui::showDatabaseError(e);
    }
    data::TDTTESS &dt = data::TDTTESS::live();
    // TIPOCUSTO and OPERACOES belong to the live module, not to this window, but they are closed
    // here as well, so code that uses them afterwards has to open them again.
    for (data::Dataset *d : {&m_parameters, &dt.TIPOCUSTO, &dt.OPERACOES, &departments, &movements, &warehouses})
        d->close();
}

} // namespace masters
