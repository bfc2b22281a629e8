/*
 * Runs the requirements calculation from a window: the user sets limits, adjusts a pre-selection
 * of articles, starts the calculation and then looks at needs, supplier orders and requisitions.
 * The enter and exit steps of the edits keep m_limits in step with what was typed, and leaving the
 * last article limit builds the pre-selection that the first grid shows. The calculation is a
 * separate run object whose finished signal brings back the results and chooses the page to show.
 * Three flags steer this: m_calculated allows the requisitions page to fill, m_switchingPage
 * silences the focus steps while a page changes, and m_refreshAfterPrint asks for a new
 * calculation after a print.
 */
#include "planning/requirements_window.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "planning/article_photograph.h"
#include "planning/calculation_run.h"
#include "planning/need_origin_panel.h"
#include "planning/pre_selection_grid.h"
#include "planning/requisition_document.h"
#include "planning/requisition_page.h"
#include "planning/supplier_order_page.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/db_grid.h"
#include "ui/look.h"
#include "ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace planning {

using namespace Qt::StringLiterals;

namespace {

const QString kChapter = u"Planeamento"_s;
const QString kProgram = u"Calculo de Necessidades"_s;
const data::DisplayFormat kQuantity = data::DisplayFormat::number(u"#,##0.000"_s);
// The date edits' mask: shown empty as "  /  /    ".
const QString kDateMask = u"99/99/9999; "_s;

// A limit edit's number; nothing when it holds none.
std::optional<int> numberIn(const QLineEdit *edit)
{
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A date edit's date: nothing for the empty mask, an invalid date for one that reads as no day.
std::optional<QDate> dateIn(const QLineEdit *edit)
{
    const QString text = edit->text();
    if (!text.contains(QRegularExpression(u"\\d"_s))) return std::nullopt;
    // An impossible day such as 31/02, or a half-filled mask, gives an invalid QDate here, which
    // the callers have to test for besides the missing value.
    return QDate::fromString(text, u"dd/MM/yyyy"_s);
}

QString dateText(const QDate &d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

// The widget context makes the key work only while this edit has the focus, so several edits can
// carry the same key without becoming ambiguous. The edit owns the action, and its context menu
// shows it once the edit's menu policy is set to actions.
QAction *lookupAction(QLineEdit *edit, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, edit);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    edit->addAction(action);
    return action;
}

} // namespace

// The order datasets read over the commercial connection and the two work tables over the program
// connection. The order of the steps matters: datasets first, then the pages whose models point at
// them, then the signals and focus steps that use the widgets. Nothing is opened here; that waits
// for the activation and the user's steps.
TTESSF040::TTESSF040(QWidget *parent)
    : ui::Dialog(parent),
      ENCCLIMAS(QLatin1String(data::kCommercial)),
      ENCCLIDET(QLatin1String(data::kCommercial)),
      ENCCLIDET2(QLatin1String(data::kCommercial)),
      LOGSELENC(QLatin1String(data::kProgram)),
      LOGARTIGOS(QLatin1String(data::kProgram))
{
    setObjectName(u"TTESSF040"_s);
    setWindowTitle(u"Cálculo de Necessidades"_s);
    ui::paintBackground(this, ui::kWindowColour);

    // Feeds the article lookup. Its four limits are parameters, set from m_limits by
    // reopenOrderLines before each opening.
    ENCCLIDET.setSql(u"SELECT ENCNRO, DETAIL, DATAENTRG, CLINRO, ARTIGO, DESIGNACAO, TIPOREG, TOTENT, QUANTID, QTDCAR,"
                     " DATEMI, DatEntPedida, SEMANA, CORDES, TAMDES FROM ENCCLIDET"
                     " WHERE ENCNRO BETWEEN :WEncNro1 AND :WEncNro2 AND ARTIGO BETWEEN :WArtNro1 AND :WArtNro2"
                     " AND TIPOREG = 'A' AND TOTENT = 'N' ORDER BY ENCNRO, DETAIL"_s);
    ENCCLIDET.setTable(u"ENCCLIDET"_s);
    // The delivery range is half open, from the first day up to but not including the day after
    // the last, so a line with a time of day on the last day still counts. COALESCE is needed
    // because a null name compared with LIKE matches nothing, not even the pattern "%".
    ENCCLIDET2.setSql(u"SELECT L.ENCNRO, L.DETAIL, L.DATEMI, L.DATAENTRG, L.SEMANA, L.UNVEND, L.PRECOVENDA, L.QTDCAR,"
                      " L.VALLIQCAR FROM ENCCLIDET L INNER JOIN CLIENTES C ON C.CODIGO = L.CLINRO"
                      " WHERE L.CLINRO = :CLINRO AND L.ARTIGO = :ARTIGO"
                      " AND L.ENCNRO BETWEEN :WEncNro1 AND :WEncNro2"
                      " AND L.DATAENTRG >= :WDatEnt1 AND L.DATAENTRG < :WDatEnt2"
                      " AND L.TIPOREG = 'A' AND L.TOTENT = 'N'"
                      " AND COALESCE(L.DESIGNACAO, '') LIKE :WArtDes AND COALESCE(C.NOME, '') LIKE :WNomeCli"
                      " ORDER BY L.ENCNRO, L.DETAIL"_s);
    ENCCLIDET2.setTable(u"ENCCLIDET"_s);
    // CLINRO and ARTIGO come from the current pre-selection row; the six remaining parameters are
    // set in showRowOrderLines when that row changes.
    ENCCLIDET2.setMaster(&LOGSELENC, u"CLINRO;ARTIGO"_s);
    LOGSELENC.setSql(u"SELECT * FROM LOGSELENC WHERE UTIL = :WUtil ORDER BY UTIL, CLINRO, ARTIGO"_s);
    LOGSELENC.setTable(u"LOGSELENC"_s);
    // Only the quantity and the S/N mark are written back. The row is found by its old key values,
    // so a change to another column of the grid would not reach the table.
    LOGSELENC.setModifySql(u"UPDATE LOGSELENC SET QUANTIDADE = :QUANTIDADE, PROCESSAR = :PROCESSAR"
                           " WHERE UTIL = :OLD_UTIL AND CLINRO = :OLD_CLINRO AND ARTIGO = :OLD_ARTIGO"_s);
    LOGSELENC.setDeleteSql(
        u"DELETE FROM LOGSELENC WHERE UTIL = :OLD_UTIL AND CLINRO = :OLD_CLINRO AND ARTIGO = :OLD_ARTIGO"_s);
    LOGSELENC.setUpdateErrorHandler(&data::Dataset::askUpdateAction);
    // The CASE puts the levels of an article with equal consumption in the order frames, pastes,
    // then the rest, instead of alphabetical order, which would put PASTAS before QUADROS.
    LOGARTIGOS.setSql(u"SELECT * FROM LOGARTIGOS WHERE UTIL = :WUtil ORDER BY UTIL, ARTIGO, TOTCONSUMO,"
                      " CASE FICTEC WHEN 'QUADROS' THEN 1 WHEN 'PASTAS' THEN 2 ELSE 3 END"_s);
    LOGARTIGOS.setTable(u"LOGARTIGOS"_s);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"PanelLimites"_s);
    buildSelectionPanel(panel);
    ML1 = new QLabel(this);
    ML1->setObjectName(u"ML1"_s);
    ML1->setFixedSize(180, 150);
    ML1->setAlignment(Qt::AlignCenter);
    ML1->setFrameShape(QFrame::Box);
    buildPages();

    StatusBar = new ui::StatusBar(this);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setRange(0, kCalculationSteps);
    ProgressBar->setFormat(u"%v / %m"_s);
    ProgressBar->hide();
    BotStop = ui::actionButton(StatusBar, u"BotStop"_s, u"&Parar"_s, u"Parar o Processamento"_s,
                               QStyle::SP_BrowserStop);
    BotStop->hide();
    StatusBar->addPermanentWidget(ProgressBar);
    StatusBar->addPermanentWidget(BotStop);

    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(ML1, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TBEncome, 1);
    layout->addWidget(StatusBar);
    resize(QSize(1180, 900).boundedTo(screen()->availableGeometry().size()));

    connect(BotBegin, &QToolButton::clicked, this, &TTESSF040::BotBeginClick);
    connect(BotRefresh, &QToolButton::clicked, this, &TTESSF040::BotRefreshClick);
    connect(BotStop, &QToolButton::clicked, this, &TTESSF040::BotStopClick);
    connect(BotOrigem, &QToolButton::clicked, this, &TTESSF040::BotOrigemClick);
    // Checking a button from code does not emit clicked, so the click step is called by hand to
    // show and fill the panel.
    connect(DBGrid21, &QAbstractItemView::doubleClicked, this, [this] {
        BotOrigem->setChecked(true);
        BotOrigemClick();
    });
    connect(&LOGARTIGOS, &data::Dataset::currentRowChanged, this, [this] {
        if (BotOrigem->isChecked()) showNeedOrigin();
    });
    attachHandlers();
    // The focus steps stay off until the activation. Otherwise the focus that Qt hands out while
    // the window appears could run the entering step of a limit edit before the parameters were
    // checked.
    m_focus.setHandlersEnabled(false);
    // The guards walk the pages that exist now, so this has to follow buildPages; a page added
    // later would have no guard.
    for (QTabWidget *tabs : {TBEncome, TbEncomendas, supplierOrders->TbFornec})
        guardPageSwitches(tabs);

    // Each grid's current row shows its article's photograph.
    connect(&LOGSELENC, &data::Dataset::currentRowChanged, this, &TTESSF040::showRowOrderLines);
    // The dataset pointer and field name are copied into the inner handler because it outlives
    // this call. A closed dataset or one without a current row leaves the photograph as it is.
    auto photoOf = [this](data::Dataset *ds, const QString &field) {
        connect(ds, &data::Dataset::currentRowChanged, this, [this, ds, field] {
            if (ds->isOpen() && ds->currentRow() >= 0) showPhotograph(ds->value(field).toString());
        });
    };
    photoOf(&LOGARTIGOS, u"ARTIGO"_s);
    photoOf(&supplierOrders->LOGFRNENC, u"CODIGOMP"_s);
    photoOf(&supplierOrders->FRNENCDET, u"ARTIGO"_s);

    lifeCycle().onActivated([this] { FormActivate(); });
    lifeCycle().onReactivated([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

// The closing step works on datasets and pages, so it has to happen here, while the members still
// exist.
TTESSF040::~TTESSF040()
{
    lifeCycle().ensureClosed();
}

void TTESSF040::buildSelectionPanel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    auto edit = [panel](const char *name) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    Edit_EncNro1 = edit("Edit_EncNro1");
    Edit_EncNro2 = edit("Edit_EncNro2");
    Edit_DatEnt1 = edit("Edit_DatEnt1");
    Edit_DatEnt2 = edit("Edit_DatEnt2");
    Edit_CliNro1 = edit("Edit_CliNro1");
    Edit_CliNro2 = edit("Edit_CliNro2");
    Edit_NomeCli = edit("Edit_NomeCli");
    Edit_ArtDes = edit("Edit_ArtDes");
    Edit_ArtNro1 = edit("Edit_ArtNro1");
    Edit_ArtNro2 = edit("Edit_ArtNro2");
    // Nine digits at most, so the largest entry, 999999999, still fits an int. An empty edit also
    // passes the validator; the exit steps decide what it means.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), panel);
    for (QLineEdit *e : {Edit_EncNro1, Edit_EncNro2, Edit_CliNro1, Edit_CliNro2})
        e->setValidator(digits);
    for (QLineEdit *e : {Edit_DatEnt1, Edit_DatEnt2})
        e->setInputMask(kDateMask);
    for (QLineEdit *e : {Edit_ArtNro1, Edit_ArtNro2}) {
        e->setMaxLength(16);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(kLastArticle) + 16);
    }
    Edit_NomeCli->setMaxLength(40);
    Edit_ArtDes->setMaxLength(60);

    int index = 0;
    auto row = [&](int r, const QString &caption, QLineEdit *from, QLineEdit *to) {
        grid->addWidget(ui::makeCaption(caption, index++, from), r, 0);
        grid->addWidget(from, r, 1);
        if (to) grid->addWidget(to, r, 2);
    };
    row(0, u"Encomendas : "_s, Edit_EncNro1, Edit_EncNro2);
    row(1, u"Data Entrega : "_s, Edit_DatEnt1, Edit_DatEnt2);
    row(2, u"Clientes : "_s, Edit_CliNro1, Edit_CliNro2);
    row(3, u"Cliente : "_s, Edit_NomeCli, nullptr);
    // row() has already put the edit into one cell; adding it again moves it so that it spans both
    // limit columns. The same is done for Edit_ArtDes.
    grid->addWidget(Edit_NomeCli, 3, 1, 1, 2);
    row(4, u"Artigo : "_s, Edit_ArtDes, nullptr);
    grid->addWidget(Edit_ArtDes, 4, 1, 1, 2);
    row(5, u"Artigos : "_s, Edit_ArtNro1, Edit_ArtNro2);
    BotBegin = ui::actionButton(panel, u"BotBegin"_s, u"&Inciar"_s, u"Iniciar Processamento"_s, QStyle::SP_MediaPlay);
    // There is nothing to calculate yet; createLogSelEnc enables the button once a pre-selection
    // exists.
    BotBegin->setEnabled(false);
    grid->addWidget(BotBegin, 5, 3);
    grid->setColumnStretch(4, 1);
    ui::paintBackground(panel, ui::kWindowColour);

    addOrderLookups(Edit_EncNro1);
    addOrderLookups(Edit_EncNro2);
    addArticleLookup(Edit_ArtNro1);
    addArticleLookup(Edit_ArtNro2);
}

void TTESSF040::buildPages()
{
    TBEncome = new QTabWidget(this);
    TBEncome->setObjectName(u"TBEncome"_s);

    auto *preSelection = new QWidget(TBEncome);
    dbgrid1 = new ui::DbGrid(preSelection);
    dbgrid1->setObjectName(u"dbgrid1"_s);
    dbgrid1->addExport();
    // QUANTIDADE is the one field the model lets the user type. The S/N column is shown as a check
    // box and its changes go through the base model.
    auto *model = new PreSelectionModel(&LOGSELENC, u"QUANTIDADE"_s, dbgrid1);
    model->addColumn(u"CLINRO"_s, u"Cliente"_s);
    model->addColumn(u"CLISIGLA"_s, u"Nome do Cliente"_s);
    model->addColumn(u"ARTIGO"_s, u"Artigo"_s);
    model->addColumn(u"DESIGN"_s, u"Designação"_s);
    model->addColumn(u"QTDENC"_s, u"Encomendado"_s, kQuantity);
    model->addColumn(u"EXIQTD"_s, u"Existência"_s, kQuantity);
    model->addColumn(u"QUANTIDADE"_s, u"A Processar"_s, kQuantity);
    model->addColumn(u"PROCESSAR"_s, u"S/N"_s, data::DisplayFormat::checkBox());
    dbgrid1->setModel(model);
    fitColumnsToRows(dbgrid1);
    // Column 6 is QUANTIDADE, counted from 0 in the order of the addColumn calls above. Inserting
    // a column before it means changing this number too.
    dbgrid1->setItemDelegateForColumn(6, new QuantityDelegate(dbgrid1));
    dbgrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid2 = new ui::DbGrid(preSelection);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->addExport();
    // Without focus of its own, a click into the order lines does not leave the grid above and so
    // does not set off its saving step.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    auto *lines = new data::DatasetModel(&ENCCLIDET2, DBGrid2);
    lines->addColumn(u"ENCNRO"_s, u"Enc.Nº"_s);
    lines->addColumn(u"DATEMI"_s, u"Data Emiss."_s, data::DisplayFormat::date());
    lines->addColumn(u"DATAENTRG"_s, u"Data Entrg."_s, data::DisplayFormat::date());
    lines->addColumn(u"SEMANA"_s, u"Sem."_s);
    lines->addColumn(u"UNVEND"_s, u"Und"_s);
    lines->addColumn(u"PRECOVENDA"_s, u"Preço"_s, data::DisplayFormat::currency());
    lines->addColumn(u"QTDCAR"_s, u"Qtd.Cart."_s, kQuantity);
    lines->addColumn(u"VALLIQCAR"_s, u"Valor Cart."_s, data::DisplayFormat::currency());
    DBGrid2->setModel(lines);
    fitColumnsToRows(DBGrid2);
    auto *preLayout = new QVBoxLayout(preSelection);
    preLayout->addWidget(dbgrid1, 3);
    preLayout->addWidget(DBGrid2, 2);
    TBEncome->addTab(preSelection, u"Pré-Selecção"_s);

    TbEncomendas = new QTabWidget(TBEncome);
    TbEncomendas->setObjectName(u"TbEncomendas"_s);
    auto *consumption = new QWidget(TbEncomendas);
    DBGrid21 = new ui::DbGrid(consumption);
    DBGrid21->setObjectName(u"DBGrid21"_s);
    DBGrid21->addExport();
    auto *needs = new data::DatasetModel(&LOGARTIGOS, DBGrid21);
    needs->addColumn(u"ARTIGO"_s, u"Artigo"_s);
    needs->addColumn(u"DESIGN"_s, u"Designação"_s);
    needs->addColumn(u"UNIDADE"_s, u"Und"_s);
    needs->addColumn(u"QUANTIDADE"_s, u"Consumo"_s, kQuantity);
    needs->addColumn(u"EXIQTD"_s, u"Existência"_s, kQuantity);
    needs->addColumn(u"QTDENCFRN"_s, u"Encom.Forn."_s, kQuantity);
    needs->addColumn(u"QTDREQINT"_s, u"Requisitado"_s, kQuantity);
    needs->addColumn(u"QTDAENC"_s, u"A Processar"_s, kQuantity);
    needs->addColumn(u"FICTEC"_s, u"Nível"_s);
    DBGrid21->setModel(needs);
    fitColumnsToRows(DBGrid21);
    BotRefresh = ui::actionButton(consumption, u"BotRefresh"_s, u"&Refrescar"_s, u"Refrescar"_s,
                                  QStyle::SP_BrowserReload);
    BotOrigem = ui::actionButton(consumption, u"BotOrigem"_s, u"&Origem"_s, u"Origem da Necessidade"_s,
                                 QStyle::SP_FileDialogDetailedView);
    BotOrigem->setCheckable(true);
    needOrigin = new NeedOriginPanel(consumption);
    needOrigin->hide();
    auto *consumptionLayout = new QVBoxLayout(consumption);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BotRefresh);
    buttons->addWidget(BotOrigem);
    buttons->addStretch(1);
    consumptionLayout->addLayout(buttons);
    consumptionLayout->addWidget(DBGrid21, 3);
    consumptionLayout->addWidget(needOrigin, 2);
    TbEncomendas->addTab(consumption, u"Consumos"_s);
    supplierOrders = new SupplierOrderPage(LOGARTIGOS, TbEncomendas);
    TbEncomendas->addTab(supplierOrders, u"Encomendado Forn."_s);
    requisitions = new RequisitionPage(TbEncomendas);
    TbEncomendas->addTab(requisitions, u"Requisições Internas"_s);
    // The requisitions can come into view in two ways: by choosing their tab here, or by returning
    // to the outer page while their tab is already chosen, which changes nothing in the inner
    // tabs. The second handler below covers that case.
    connect(TbEncomendas, &QTabWidget::currentChanged, this, [this](int page) {
        if (TbEncomendas->widget(page) == requisitions) enterRequisitions();
    });
    connect(TBEncome, &QTabWidget::currentChanged, this, [this](int page) {
        if (TBEncome->widget(page) == TbEncomendas && TbEncomendas->currentWidget() == requisitions)
            enterRequisitions();
    });
    connect(requisitions, &RequisitionPage::articleChanged, this, &TTESSF040::showPhotograph);
    connect(requisitions, &RequisitionPage::printRequested, this, &TTESSF040::printRequisition);
    TBEncome->addTab(TbEncomendas, u"Processamento"_s);
}

// Binds the focus steps to the edits and the grid. The controller's entered signal is common to
// all controls, so each connected handler first compares the widget with its own edit before it
// sets m_side.
void TTESSF040::attachHandlers()
{
    // The limit side decides which edit a lookup fills.
    for (QLineEdit *from : {Edit_EncNro1, Edit_DatEnt1, Edit_CliNro1, Edit_ArtNro1})
        connect(&m_focus, &ui::FocusController::entered, this, [this, from](QWidget *w) {
            if (w == from) m_side = 1;
        });
    for (QLineEdit *to : {Edit_EncNro2, Edit_DatEnt2, Edit_CliNro2, Edit_ArtNro2})
        connect(&m_focus, &ui::FocusController::entered, this, [this, to](QWidget *w) {
            if (w == to) m_side = 2;
        });
    m_focus.onEnter(Edit_EncNro1, [this] { Edit_EncNro1Enter(); });
    m_focus.onExit(Edit_EncNro1, [this](ui::FocusMove &m) { Edit_EncNro1Exit(m); });
    m_focus.onExit(Edit_EncNro2, [this](ui::FocusMove &m) { Edit_EncNro2Exit(m); });
    m_focus.onExit(Edit_DatEnt1, [this](ui::FocusMove &m) { Edit_DatEnt1Exit(m); });
    m_focus.onExit(Edit_DatEnt2, [this](ui::FocusMove &m) { Edit_DatEnt2Exit(m); });
    m_focus.onExit(Edit_CliNro1, [this](ui::FocusMove &m) { Edit_CliNro1Exit(m); });
    m_focus.onExit(Edit_CliNro2, [this](ui::FocusMove &m) { Edit_CliNro2Exit(m); });
    // An empty name turns into the pattern "%", which matches every text, and is written back so
    // that the user sees what applies. The article name below is treated the same way.
    m_focus.onExit(Edit_NomeCli, [this](ui::FocusMove &) {
        if (Edit_NomeCli->text().isEmpty()) Edit_NomeCli->setText(u"%"_s);
        m_limits.customerName = Edit_NomeCli->text();
    });
    m_focus.onExit(Edit_ArtDes, [this](ui::FocusMove &) {
        if (Edit_ArtDes->text().isEmpty()) Edit_ArtDes->setText(u"%"_s);
        m_limits.articleName = Edit_ArtDes->text();
    });
    m_focus.onEnter(Edit_ArtNro1, [this] { Edit_ArtNro1Enter(); });
    // The lower article limit is taken as typed; the pair is checked when the upper one is left.
    m_focus.onExit(Edit_ArtNro1, [this](ui::FocusMove &) { m_limits.articlesFrom = Edit_ArtNro1->text(); });
    m_focus.onEnter(Edit_ArtNro2, [this] { Edit_ArtNro2Enter(); });
    m_focus.onExit(Edit_ArtNro2, [this](ui::FocusMove &m) { Edit_ArtNro2Exit(m); });
    m_focus.onEnter(dbgrid1, [this] { DbGrid1Enter(); });
    m_focus.onExit(dbgrid1, [this](ui::FocusMove &m) { DbGrid1Exit(m); });
}

// Works together with eventFilter: the filter turns the focus steps off when a page holding the
// focus is hidden, and this handler turns them on again after the tab change is through. The page
// handlers from buildPages were connected earlier, so on those tabs they run while the steps are
// still off.
void TTESSF040::guardPageSwitches(QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i)
        tabs->widget(i)->installEventFilter(this);
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_switchingPage) return;
        m_switchingPage = false;
        m_focus.setHandlersEnabled(true);
    });
}

bool TTESSF040::eventFilter(QObject *watched, QEvent *event)
{
    // A page hidden with the focus in it makes Qt pass the focus on along the tab order, into the
    // limit edits, whose entering would empty the pre-selection: no step runs until the other
    // page is shown.
    if (event->type() == QEvent::Hide && !event->spontaneous() && !m_switchingPage && m_focus.handlersEnabled()) {
        auto *page = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent. The test also lets through the edits, which share this filter but are not
        // pages.
        const bool isPage = page && page->parentWidget() && qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        // A page hidden while the focus is elsewhere causes no focus move, so the steps can stay
        // on.
        if (isPage && focus && page->isAncestorOf(focus)) {
            m_switchingPage = true;
            m_focus.setHandlersEnabled(false);
        }
    }
    // Ctrl+Insert is a copy key of the edit: here it is the lookup's, so the edit leaves it alone.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Swallowing the event keeps the edit from claiming the key, which leaves it to the lookup
        // action. Plain Insert is not touched here.
        if (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ControlModifier)) return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

// Gives an order limit four lookups over the same orders, each with its own key, sort order and
// columns. The sort order starts with the first column shown, so the list reads as sorted: F1, for
// example, sorts by DATEMI, then CLINRO, and shows them in that order.
void TTESSF040::addOrderLookups(QLineEdit *edit)
{
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    edit->installEventFilter(this);
    const ui::LookupColumns byNumber = {
        {u"ENCNRO"_s, u"Enc.Nº"_s}, {u"DATEMI"_s, u"Data Emissão"_s}, {u"CLINRO"_s, u"Cliente Nº"_s},
        {u"CLINOM"_s, u"Nome de Cliente"_s}};
    const ui::LookupColumns byName = {
        {u"CLINOM"_s, u"Nome de Cliente"_s}, {u"ENCNRO"_s, u"Enc.Nº"_s}, {u"DATEMI"_s, u"Data Emissão"_s}};
    const ui::LookupColumns byDateAndCode = {
        {u"DATEMI"_s, u"Data Emissão"_s}, {u"CLINRO"_s, u"Cliente Nº"_s}, {u"CLINOM"_s, u"Nome de Cliente"_s},
        {u"ENCNRO"_s, u"Enc.Nº"_s}};
    const ui::LookupColumns byDateAndName = {
        {u"DATEMI"_s, u"Data Emissão"_s}, {u"CLINOM"_s, u"Nome de Cliente"_s}, {u"ENCNRO"_s, u"Enc.Nº"_s}};
    struct Item {
        QString text;
        QKeySequence key;
        QString order;
        ui::LookupColumns columns;
    };
    for (const Item &item : {Item{u"Procura Numérica (Encomenda)"_s, QKeySequence(Qt::Key_Insert), u"ENCNRO"_s, byNumber},
                             Item{u"Alfabética ( Cliente )"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                  u"CLINOM, ENCNRO, DATEMI"_s, byName},
                             Item{u"Data Emissão ( Cód. Cliente )"_s, QKeySequence(Qt::Key_F1),
                                  u"DATEMI, CLINRO, CLINOM, ENCNRO"_s, byDateAndCode},
                             Item{u"Data Emissão ( Nome Cliente )"_s, QKeySequence(Qt::Key_F3),
                                  u"DATEMI, CLINOM, ENCNRO"_s, byDateAndName}}) {
        QAction *action = lookupAction(edit, item.text, item.key);
        // The sort text and the columns are copied into the handler, because the items live only
        // for this loop.
        connect(action, &QAction::triggered, this,
                [this, order = item.order, columns = item.columns] { orderLookup(order, columns); });
    }
}

void TTESSF040::addArticleLookup(QLineEdit *edit)
{
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *action = lookupAction(edit, u"Procura Simples"_s, QKeySequence(Qt::Key_Insert));
    connect(action, &QAction::triggered, this, &TTESSF040::articleLookup);
}

// Fills the edit of the side last entered with the chosen order number. A failed opening, a
// cancelled lookup or an empty list leaves the edit alone. Only the text changes here; m_limits
// takes the number when the user leaves the edit and its exit step checks it.
void TTESSF040::orderLookup(const QString &order, const ui::LookupColumns &columns)
{
    // The orders are read again in the order of the item chosen; the order is the program's own text.
    ENCCLIMAS.close();
    ENCCLIMAS.setSql(u"SELECT ENCNRO, DATEMI, CLINRO, CLINOM FROM ENCCLIMAS WHERE TOTENT = 'N' ORDER BY "_s + order);
    ENCCLIMAS.setTable(u"ENCCLIMAS"_s);
    try {
        ENCCLIMAS.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (!ui::prompter().lookup(ENCCLIMAS, columns) || ENCCLIMAS.currentRow() < 0) return;
    sideEdit(Edit_EncNro1, Edit_EncNro2)->setText(ENCCLIMAS.value(u"ENCNRO"_s).toString());
}

// The lines are read with the limits in m_limits, not with text still being typed in the edit. As
// with the orders, a cancelled lookup changes nothing.
void TTESSF040::articleLookup()
{
    try {
        reopenOrderLines();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (!ui::prompter().lookup(ENCCLIDET, {{u"ARTIGO"_s, u"Artigo"_s},
                                           {u"DESIGNACAO"_s, u"Designação"_s},
                                           {u"CORDES"_s, u"Côr"_s},
                                           {u"TAMDES"_s, u"Tamanho"_s}}) ||
        ENCCLIDET.currentRow() < 0)
        return;
    sideEdit(Edit_ArtNro1, Edit_ArtNro2)->setText(ENCCLIDET.value(u"ARTIGO"_s).toString());
}

// Made anew for each call, so it works with the user, year and date the session has at that
// moment.
RequirementsService TTESSF040::service() const
{
    const session::Session &s = session::current();
    return RequirementsService({s.WUtil, s.WAno, s.WData.date()}, data::connection(QLatin1String(data::kCommercial)));
}

// Runs at the first activation, at later ones, and directly after a print. It checks the
// parameters, which closes the window on failure, and then either starts the calculation that a
// print asked for or puts the user back at the first limit.
void TTESSF040::FormActivate()
{
    StatusBar->setPanelText(1, session::current().footerMark);
    // A calculation under way keeps the window as it is until it ends.
    if (calculating()) return;
    m_rights = session::readWindowRights(kChapter, kProgram);
    ++m_activations;

    ParameterCheck check;
    try {
        check = service().checkParameters();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        close();
        return;
    }
    if (!check.ok()) {
        if (check.failure == kNoCommercialParameters) ui::prompter().beep();
        ui::prompter().message(check.failure);
        close();
        return;
    }
    m_photoFolder = check.photoFolder;

    // The default limits are set once per opening, so limits the user typed survive a return to
    // the window. FormClose puts the count back to 0, which makes the next opening start from the
    // defaults again.
    if (m_activations == 1) {
        setDefaultLimits();
        try {
            reopenOrderLines();
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    }
    // Results shown before no longer count: until a calculation completes, enterRequisitions does
    // nothing.
    m_calculated = false;
    if (m_refreshAfterPrint) {
        // After a requisition was printed the needs are calculated again and the requisitions shown.
        m_refreshAfterPrint = false;
        // Remembered separately, because the run ends much later and calculationFinished must know
        // to return to the requisitions. The page changes below do not fill that page yet, as
        // m_calculated is false.
        m_calculatingAfterPrint = true;
        TBEncome->setCurrentIndex(1);
        TbEncomendas->setCurrentIndex(2);
        startCalculation();
        return;
    }
    // Clears a page switch that was begun but not finished, so that the filter works again. The
    // focus steps must be on before the focus moves, since entering the first order limit is what
    // empties the pre-selection.
    m_switchingPage = false;
    m_focus.setHandlersEnabled(true);
    TBEncome->setCurrentIndex(0);
    m_focus.moveFocus(Edit_EncNro1);
}

void TTESSF040::FormClose()
{
    // A run still going is stopped: the work tables stay as they were before it.
    m_run.reset();
    m_activations = 0;
    // Turned off before the pages and datasets are closed, so that a focus move during the closing
    // runs no step on them.
    m_focus.setHandlersEnabled(false);
    supplierOrders->close();
    requisitions->clear();
    for (data::Dataset *ds : {&ENCCLIDET2, &LOGSELENC, &LOGARTIGOS, &ENCCLIDET, &ENCCLIMAS})
        ds->close();
}

void TTESSF040::setDefaultLimits()
{
    m_limits = PlanLimits::defaults(session::current().WData.date());
    Edit_EncNro1->setText(QString::number(m_limits.ordersFrom));
    Edit_EncNro2->setText(QString::number(m_limits.ordersTo));
    Edit_DatEnt1->setText(dateText(m_limits.deliveryFrom));
    Edit_DatEnt2->setText(dateText(m_limits.deliveryTo));
    Edit_CliNro1->setText(QString::number(m_limits.customersFrom));
    Edit_CliNro2->setText(QString::number(m_limits.customersTo));
    Edit_NomeCli->setText(m_limits.customerName);
    Edit_ArtDes->setText(m_limits.articleName);
    resetArticleLimits();
}

// Called when the order limits are entered or changed, because an article range chosen for other
// orders may not fit the new ones. Both the limits and the edits are set, as setting an edit's
// text does not change m_limits.
void TTESSF040::resetArticleLimits()
{
    const PlanLimits defaults;
    m_limits.articlesFrom = defaults.articlesFrom;
    m_limits.articlesTo = defaults.articlesTo;
    Edit_ArtNro1->setText(m_limits.articlesFrom);
    Edit_ArtNro2->setText(m_limits.articlesTo);
}

void TTESSF040::reopenOrderLines()
{
    ENCCLIDET.close();
    ENCCLIDET.setParam(u"WEncNro1"_s, m_limits.ordersFrom);
    ENCCLIDET.setParam(u"WEncNro2"_s, m_limits.ordersTo);
    // A null string would be bound as SQL NULL, and a comparison with NULL matches no row; it is
    // replaced by a string that is not null.
    ENCCLIDET.setParam(u"WArtNro1"_s, m_limits.articlesFrom.isNull() ? u""_s : m_limits.articlesFrom);
    ENCCLIDET.setParam(u"WArtNro2"_s, m_limits.articlesTo);
    ENCCLIDET.open();
}

// Empties the user's pre-selection in the database and then closes what was shown from it,
// including needs, supplier orders and requisitions, which would otherwise describe a selection
// that is gone. ENCCLIDET stays open, because the article lookup does not depend on the
// pre-selection.
void TTESSF040::clearPreSelection()
{
    service().clearPreSelection();
    LOGSELENC.close();
    LOGARTIGOS.close();
    supplierOrders->close();
    requisitions->clear();
    ENCCLIDET2.close();
    needOrigin->clear();
    TBEncome->setCurrentIndex(0);
    BotBegin->setEnabled(false);
    ML1->clear();
}

void TTESSF040::Edit_EncNro1Enter()
{
    clearPreSelection();
    resetArticleLimits();
}

// The lower limit is not compared with the upper one here, as the user may be about to change that
// too; leaving the upper limit checks the pair.
void TTESSF040::Edit_EncNro1Exit(ui::FocusMove &move)
{
    const std::optional<int> n = numberIn(Edit_EncNro1);
    if (!n) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidOrderLimits);
        move.stay();
        return;
    }
    m_limits.ordersFrom = *n;
    resetArticleLimits();
    reopenOrderLines();
}

// With 100 as the lower limit, 50 or an empty edit is refused while 100 is accepted. A refusal
// clears both edits and sends the user back to the first, so the range is typed again as a whole.
void TTESSF040::Edit_EncNro2Exit(ui::FocusMove &move)
{
    const std::optional<int> n = numberIn(Edit_EncNro2);
    if (!n || *n < m_limits.ordersFrom) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidOrderLimits);
        m_limits.ordersFrom = m_limits.ordersTo = 0;
        Edit_EncNro1->clear();
        Edit_EncNro2->clear();
        move.redirect(Edit_EncNro1);
        return;
    }
    m_limits.ordersTo = *n;
    resetArticleLimits();
    reopenOrderLines();
}

void TTESSF040::Edit_DatEnt1Exit(ui::FocusMove &move)
{
    const std::optional<QDate> d = dateIn(Edit_DatEnt1);
    // A date that reads as no day is refused as the empty one is.
    if (!d || !d->isValid()) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidDate);
        move.stay();
        return;
    }
    m_limits.deliveryFrom = *d;
}

// Equal dates are accepted and select a single day. On a refusal the former upper limit stays in
// m_limits and the focus stays in the edit.
void TTESSF040::Edit_DatEnt2Exit(ui::FocusMove &move)
{
    const std::optional<QDate> d = dateIn(Edit_DatEnt2);
    if (!d || !d->isValid()) {
        ui::prompter().message(kInvalidDate);
        move.stay();
        return;
    }
    if (*d < m_limits.deliveryFrom) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidDateLimits);
        move.stay();
        return;
    }
    m_limits.deliveryTo = *d;
}

// An empty lower customer limit counts as 0 and is not refused, unlike an empty upper one.
void TTESSF040::Edit_CliNro1Exit(ui::FocusMove &)
{
    m_limits.customersFrom = numberIn(Edit_CliNro1).value_or(0);
}

void TTESSF040::Edit_CliNro2Exit(ui::FocusMove &move)
{
    const std::optional<int> n = numberIn(Edit_CliNro2);
    if (!n || *n < m_limits.customersFrom) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidCustomerLimits);
        move.stay();
        return;
    }
    m_limits.customersTo = *n;
}

// The lines are read again so that the lookup list fits the current order limits. Clearing the
// pre-selection afterwards does not close them.
void TTESSF040::Edit_ArtNro1Enter()
{
    reopenOrderLines();
    clearPreSelection();
}

// Entering sets the upper limit back to kLastArticle, replacing what was typed before. This must
// come before the lines are read, or the lookup would still be cut at the former limit.
void TTESSF040::Edit_ArtNro2Enter()
{
    m_limits.articlesTo = kLastArticle;
    Edit_ArtNro2->setText(kLastArticle);
    reopenOrderLines();
    clearPreSelection();
}

// Articles are compared as text, not as numbers: with "9" as the lower limit, "10" is refused
// because "1" sorts before "9". When the range is accepted, leaving this edit is what builds the
// pre-selection.
void TTESSF040::Edit_ArtNro2Exit(ui::FocusMove &move)
{
    const QString to = Edit_ArtNro2->text();
    if (to.isEmpty() || to < m_limits.articlesFrom) {
        ui::prompter().beep();
        ui::prompter().message(kInvalidArticleLimits);
        move.stay();
        return;
    }
    m_limits.articlesTo = to;
    createLogSelEnc(move);
}

// CreateLogSelEnc: the user's pre-selection within the limits, then the grid to adjust it.
void TTESSF040::createLogSelEnc(ui::FocusMove &move)
{
    // The names are stored back as patterns, so the pre-selection and the later calculation, which
    // also receives m_limits, work with the same text.
    m_limits.customerName = likePattern(m_limits.customerName);
    m_limits.articleName = likePattern(m_limits.articleName);
    if (service().buildPreSelection(m_limits) == 0) {
        ui::prompter().beep();
        ui::prompter().message(kNoOrdersWithinLimits);
        move.redirect(Edit_EncNro1);
        return;
    }
    LOGSELENC.close();
    LOGSELENC.setParam(u"WUtil"_s, session::current().WUtil);
    // The pre-selection is opened before the order lines, because its current row supplies their
    // customer and article, and showRowOrderLines sets their other parameters when that row
    // changes.
    LOGSELENC.open();
    if (!ENCCLIDET2.isOpen()) ENCCLIDET2.open();
    BotBegin->setEnabled(true);
    TBEncome->setCurrentIndex(0);
    LOGSELENC.last();
    move.redirect(dbgrid1);
}

// Follows the current pre-selection row: shows its photograph, narrows its order lines and, if the
// user is in the grid, puts the row into edit.
void TTESSF040::showRowOrderLines()
{
    if (!LOGSELENC.isOpen() || LOGSELENC.currentRow() < 0) return;
    showPhotograph(LOGSELENC.value(u"ARTIGO"_s).toString());
    // The row's order lines within the order and delivery limits and both patterns.
    ENCCLIDET2.setParam(u"WEncNro1"_s, m_limits.ordersFrom);
    ENCCLIDET2.setParam(u"WEncNro2"_s, m_limits.ordersTo);
    ENCCLIDET2.setParam(u"WDatEnt1"_s, QDateTime(m_limits.deliveryFrom, QTime(0, 0)));
    // One day is added because the query tests for earlier than this moment: a last day of the
    // 10th becomes before 00:00 of the 11th.
    ENCCLIDET2.setParam(u"WDatEnt2"_s, QDateTime(m_limits.deliveryTo.addDays(1), QTime(0, 0)));
    ENCCLIDET2.setParam(u"WArtDes"_s, likePattern(m_limits.articleName));
    ENCCLIDET2.setParam(u"WNomeCli"_s, likePattern(m_limits.customerName));
    // While the grid has the focus its current row is being edited.
    if (dbgrid1->hasFocus() && LOGSELENC.state() == data::Dataset::State::Browse) LOGSELENC.edit();
}

void TTESSF040::DbGrid1Enter()
{
    if (LOGSELENC.isOpen() && LOGSELENC.currentRow() >= 0 && LOGSELENC.state() == data::Dataset::State::Browse)
        LOGSELENC.edit();
}

// Returns whether the caller may go on. With no pre-selection open there is nothing to save, which
// counts as success; a database error is shown and gives false.
bool TTESSF040::applyPreSelection()
{
    if (!LOGSELENC.isOpen()) return true;
    try {
        LOGSELENC.applyUpdates();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return false;
    }
    return true;
}

void TTESSF040::DbGrid1Exit(ui::FocusMove &move)
{
    // A failed save holds the focus in the grid, so the unsaved quantities stay in front of the
    // user.
    if (!applyPreSelection()) move.stay();
}

// A missing or unreadable file empties the frame, so that the picture of the former article does
// not stay beside the new one.
void TTESSF040::showPhotograph(const QString &article)
{
    const QString file = articlePhotographFile(m_photoFolder, article, session::current().WExtFoto);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ML1->clear();
        return;
    }
    QImageReader reader(file);
    // The format is told from the file's content, so a picture whose extension does not match its
    // format can still be read.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ML1->clear();
        return;
    }
    ML1->setPixmap(QPixmap::fromImage(image.scaled(ML1->contentsRect().size(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation)));
}

// The origin is read only while the panel is wanted; hiding it costs no query, and row changes
// check the same button.
void TTESSF040::BotOrigemClick()
{
    needOrigin->setVisible(BotOrigem->isChecked());
    if (BotOrigem->isChecked()) showNeedOrigin();
}

void TTESSF040::showNeedOrigin()
{
    if (!LOGARTIGOS.isOpen() || LOGARTIGOS.currentRow() < 0) {
        needOrigin->clear();
        return;
    }
    try {
        needOrigin->showNeed(session::current().WUtil, LOGARTIGOS.value(u"ARTIGO"_s).toString(),
                             LOGARTIGOS.value(u"FICTEC"_s).toString());
    } catch (const data::DatabaseError &e) {
        // Emptied on failure too, so that the origin of the former need is not left standing under
        // the new row.
        needOrigin->clear();
        ui::showDatabaseError(e);
    }
}

// --- The calculation ---

bool TTESSF040::calculating() const
{
    return m_run && m_run->running();
}

void TTESSF040::BotBeginClick()
{
    if (calculating()) return;
    // A quantity being typed in the grid goes into the row first.
    if (QWidget *f = QApplication::focusWidget(); f && dbgrid1->isAncestorOf(f)) dbgrid1->setFocus();
    // Cleared before the save, so the former results no longer count; if the save fails, no
    // calculation starts.
    m_calculated = false;
    if (!applyPreSelection()) return;
    startCalculation();
}

// Calculates again with the same limits and leaves m_calculated as it is, so a run that is stopped
// can return to the former needs.
void TTESSF040::BotRefreshClick()
{
    if (calculating()) return;
    startCalculation();
}

// Only asks the run to stop. The window is released when the run reports its end to
// calculationFinished.
void TTESSF040::BotStopClick()
{
    if (m_run) m_run->stop();
}

void TTESSF040::setWorking(bool working)
{
    // Nothing of the window but the stop button takes input while the calculation runs, and no
    // step of a control runs when Qt moves the focus off one disabled.
    m_focus.setHandlersEnabled(!working);
    for (QWidget *w : {static_cast<QWidget *>(findChild<QWidget *>(u"PanelLimites"_s)),
                       static_cast<QWidget *>(TBEncome)})
        w->setEnabled(!working);
    StatusBar->setPanelText(0, working ? kCalculationRunning : QString());
    ProgressBar->setValue(0);
    ProgressBar->setVisible(working);
    BotStop->setVisible(working);
    BotStop->setEnabled(working);
}

void TTESSF040::startCalculation()
{
    const session::Session &s = session::current();
    // While the grid has the focus its row is kept in edit state, so that row is posted before the
    // run starts.
    if (LOGSELENC.isOpen() && LOGSELENC.state() != data::Dataset::State::Browse) LOGSELENC.post();
    setWorking(true);
    try {
        m_run = std::make_unique<CalculationRun>(PlanSession{s.WUtil, s.WAno, s.WData.date()}, m_limits);
    } catch (const data::DatabaseError &e) {
        // A run that could not be created sends no finished signal, so its preparations are undone
        // here. Were the print flag left set, the next calculation started by hand would end on
        // the requisitions page.
        m_calculatingAfterPrint = false;
        setWorking(false);
        ui::showDatabaseError(e);
        return;
    }
    connect(m_run.get(), &CalculationRun::stepStarted, this, [this](int index, int count) {
        ProgressBar->setMaximum(count);
        // The bar shows the steps already done: when step 3 starts, it stands at 2.
        ProgressBar->setValue(index - 1);
    });
    // The queued connection lets the handler run from the event loop, outside the run's own
    // signal, because the handler destroys the run.
    connect(m_run.get(), &CalculationRun::finished, this, &TTESSF040::calculationFinished, Qt::QueuedConnection);
}

void TTESSF040::calculationFinished()
{
    // Taking the run out of m_run makes calculating() false from here on, which enterRequisitions
    // below depends on. If the window was closed meanwhile, m_run is empty and nothing is left to
    // do.
    std::unique_ptr<CalculationRun> run = std::move(m_run);
    if (!run) return;
    setWorking(false);
    std::optional<RunResult> result;
    try {
        // A failure of the run comes out here as an exception. The result then stays empty, which
        // compares unequal to Completed below, so the needs are not opened.
        result = run->result();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    } catch (const std::exception &e) {
        ui::prompter().error(QString::fromLocal8Bit(e.what()));
    }
    run.reset();
    // Read and cleared in one step, so the return to the requisitions applies to this run alone,
    // whether it completed or not.
    const bool afterPrint = std::exchange(m_calculatingAfterPrint, false);
    try {
        // The rows the calculation removed (unticked with nothing to process) leave the grid.
        if (LOGSELENC.isOpen()) LOGSELENC.refresh();
        // If the calculation removed the last row, there is nothing left to start from.
        BotBegin->setEnabled(LOGSELENC.isOpen() && !LOGSELENC.isEmpty());
        if (result == RunResult::Completed) {
            m_calculated = true;
            openNeeds();
        }
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    if (m_calculated && afterPrint) {
        // Back on the requisitions, rebuilt from the new needs.
        TBEncome->setCurrentIndex(1);
        TbEncomendas->setCurrentIndex(2);
        // Called directly because choosing a tab that is already current emits no change, and
        // after a print this tab was chosen before the run started.
        enterRequisitions();
    } else if (m_calculated) {
        // This branch is also reached when a refresh was stopped or failed, since m_calculated
        // still holds from the earlier calculation. After BotBeginClick or an activation the flag
        // was cleared, so an unfinished run leads to the pre-selection instead.
        TBEncome->setCurrentIndex(1);
        TbEncomendas->setCurrentIndex(0);
        m_focus.moveFocus(DBGrid21);
    } else {
        TBEncome->setCurrentIndex(0);
        m_focus.moveFocus(dbgrid1);
    }
    // Sent last, when the page and the focus are settled, so a listener finds the window in its
    // final state.
    emit calculationEnded();
}

// The needs are opened before the supplier orders, whose page was built on the LOGARTIGOS dataset.
// The parameter is set while the dataset is closed.
void TTESSF040::openNeeds()
{
    LOGARTIGOS.close();
    LOGARTIGOS.setParam(u"WUtil"_s, session::current().WUtil);
    LOGARTIGOS.open();
    supplierOrders->open();
    if (BotOrigem->isChecked()) showNeedOrigin();
}

void TTESSF040::enterRequisitions()
{
    // Built from a finished calculation only; one running rebuilds it when it ends.
    if (!m_calculated || calculating()) return;
    requisitions->enter();
}

void TTESSF040::printRequisition(int number)
{
    const session::Session &s = session::current();
    // Set before the print, so that an activation during it can start the new calculation;
    // FormActivate clears the flag, which keeps the last step below from starting a second one. A
    // failed print leaves the flag set, and the needs are calculated again all the same.
    m_refreshAfterPrint = true;
    // The report form lives with the window when the main window created it; otherwise for the print.
    std::unique_ptr<TTESSFPR040REQ> own;
    // An existing report form is borrowed and not deleted here. One made for this print belongs to
    // own and goes when the function returns, so form must not be kept beyond it.
    TTESSFPR040REQ *form = TTESSFPR040REQ::instance();
    if (!form) form = (own = std::make_unique<TTESSFPR040REQ>()).get();
    try {
        form->PrintRout({s.WUtil, s.WAno, s.WData.date()}, data::connection(QLatin1String(data::kCommercial)), number,
                        this, [this](const QString &text) { StatusBar->setPanelText(0, text); });
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // The preview is a modal child, and the return from one is no activation of the window: the
    // needs are calculated anew as soon as it is closed, as the activation after the print does,
    // so that the page never offers the requested rows for a second requisition.
    if (m_refreshAfterPrint && isVisible()) FormActivate();
}

} // namespace planning
