// TTESSF025's controls: the keys above the notebook, the page "Classificação", and their layout.
#include "techsheets/sheet_window.h"

#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "data/tess_module.h"
#include "techsheets/colours_page.h"
#include "techsheets/machines_page.h"
#include "techsheets/quality_page.h"
#include "techsheets/valuation_page.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/look.h"
#include "ui/navigator.h"
#include "ui/status_bar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// Ends with "Order By " and a space because the constructor appends the column. The same articles
// are listed twice, by code and by designation, to match the numeric and alphabetic searches.
const QString kArticles = u"Select CODIGO,DESIGNACAO,TIPOARTIGO From ARTIGOSCLS WHERE TIPOARTIGO = '3' Order By "_s;

// Asks for the module at each call and hands back a reference, so the window works on the shared
// datasets, not on copies.
data::TDTTESS &dt()
{
    return data::TDTTESS::live();
}

QLabel *caption(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// A sunken label for text the user cannot edit. A minimum width of 0 leaves the size to the label
// itself.
QLabel *display(const char *name, QWidget *parent, int minimumWidth = 0)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (minimumWidth) label->setMinimumWidth(minimumWidth);
    return label;
}

} // namespace

// Builds from the top down, and the order matters: the key boxes and the notebook come before the
// header page that refers to them, and the handlers are connected last. The three commercial lists
// only receive their names and statements here.
TTESSF025::TTESSF025(QWidget *parent)
    : ui::Dialog(parent), ARTIGOSCLS(QLatin1String(data::kCommercial)), ARTIGOSALFA(QLatin1String(data::kCommercial)),
      CLIENTES(QLatin1String(data::kCommercial)), m_save(dt().FICTECMAS)
{
    setObjectName(u"TTESSF025"_s);
    setWindowTitle(u"Fichas Técnicas de Estampados"_s);
    ui::paintBackground(this, ui::kWindowColour);
    ARTIGOSCLS.setObjectName(u"ARTIGOSCLS"_s);
    ARTIGOSCLS.setSql(kArticles + u"CODIGO"_s);
    ARTIGOSALFA.setObjectName(u"ARTIGOSALFA"_s);
    ARTIGOSALFA.setSql(kArticles + u"DESIGNACAO"_s);
    CLIENTES.setObjectName(u"CLIENTES"_s);
    CLIENTES.setSql(u"Select CODIGO,NOME From CLIENTES Order By CODIGO"_s);

    // The keys above the pages, in tab order before them.
    auto *top = new QWidget(this);
    // Created before the notebook because buildHeaderPage() puts this box and Edit_Componente at
    // the head of the tab order.
    Edit_Codigo = new QLineEdit(top);
    Edit_Codigo->setObjectName(u"Edit_Codigo"_s);
    Edit_Codigo->setMaximumWidth(90);
    Edit_Componente = new QLineEdit(top);
    Edit_Componente->setObjectName(u"Edit_Componente"_s);
    Edit_Componente->setMaximumWidth(60);
    Edit_Componente->setStatusTip(u"<Insert> Procura Numérica"_s);
    BotComponentes = ui::actionButton(top, u"BotComponentes"_s, {}, u"Tabela de Componentes"_s,
                                      QStyle::SP_FileDialogContentsView);
    Label_Componente = display("Label_Componente", top, 200);
    BotCanc = new QPushButton(u"&Cancelar"_s, top);
    BotCanc->setObjectName(u"BotCanc"_s);
    BotCanc->setToolTip(u"Cancelar"_s);
    // A click on this button leaves the focus where it is, so cancelling does not count as leaving
    // the current field, unlike a click on a tab.
    BotCanc->setFocusPolicy(Qt::NoFocus);
    BotCanc->setStyleSheet(u"QPushButton { color: white; background-color: #c00000; font-weight: bold; "
                           "padding: 3px 12px; } QPushButton:disabled { background-color: #d08080; }"_s);
    BotCanc->hide();
    auto *topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 0, 0, 0);
    topLine->addWidget(caption(u"Cód. Estampado : "_s, top, Edit_Codigo));
    topLine->addWidget(Edit_Codigo);
    topLine->addSpacing(12);
    topLine->addWidget(caption(u"Componente : "_s, top, Edit_Componente));
    topLine->addWidget(Edit_Componente);
    topLine->addWidget(BotComponentes);
    topLine->addWidget(Label_Componente);
    topLine->addStretch(1);
    topLine->addWidget(BotCanc);

    // Must exist before buildHeaderPage() runs, which uses it as parent and places its tab bar in
    // the tab order.
    NB = new QTabWidget(this);
    NB->setObjectName(u"NB"_s);
    // A click on a tab takes the focus, so the field being left is checked first.
    NB->tabBar()->setFocusPolicy(Qt::StrongFocus);
    NB->addTab(buildHeaderPage(), u"Classificação"_s);
    // The pages receive this window while it is still being built. Their constructors must not
    // rely on members set further down, such as StatusBar or the pages created after them.
    qualityPage = new QualityPage(*this, NB);
    qualityPage->setObjectName(u"Qualidade"_s);
    NB->addTab(qualityPage, u"Qualidade"_s);
    // A second notebook that becomes the third tab of NB, so reaching the machines or the colours
    // takes two choices: the tab in NB, then the one in NBCores.
    NBCores = new QTabWidget(NB);
    NBCores->setObjectName(u"NBCores"_s);
    NBCores->tabBar()->setFocusPolicy(Qt::StrongFocus);
    machinesPage = new MachinesPage(*this, NBCores);
    coloursPage = new ColoursPage(*this, NBCores);
    NBCores->addTab(machinesPage, u"Máquinas e Mat.Prima Associada"_s);
    NBCores->addTab(coloursPage, u"Sequência de Côres/Pastas"_s);
    // The order of the addTab calls fixes the tab indexes: 0 classification, 1 quality, 2 machines
    // and colours, 3 valuation. Moving a call shifts the indexes after it.
    NB->addTab(NBCores, u"Máquinas e Seq. de Côres"_s);
    valuationPage = new ValuationPage(*this, NB);
    NB->addTab(valuationPage, u"Valorização"_s);

    StatusBar = new ui::StatusBar(this);
    // One panel: the hint of the field.
    StatusBar->panel(1)->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(top);
    // The stretch of 1 gives extra height to the notebook, while the key line and the status bar
    // keep theirs.
    layout->addWidget(NB, 1);
    layout->addWidget(StatusBar);

    // Room for a dozen rows of the header grid under the fields.
    resize(980, 820);
    // Comes after the pages and buttons have been created, so that the handlers have real controls
    // to attach to.
    connectHandlers();
    // The first activation and later ones run the same step, so FormActivate() has to cope with
    // being called repeatedly.
    lifeCycle().onActivated([this] { FormActivate(); });
    lifeCycle().onReactivated([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

TTESSF025::~TTESSF025()
{
    // Done here and not left to the base class: the closing handler calls FormClose() on this
    // object, whose own members are gone by the time a base destructor runs.
    lifeCycle().ensureClosed();
}

QWidget *TTESSF025::buildHeaderPage()
{
    auto *page = new QWidget(NB);
    page->setObjectName(u"Classificacao"_s);
    // The fields, the grid and the navigator are tied to this one dataset, so they share its
    // current row.
    data::Dataset &ds = dt().FICTECMAS;
    // Makes a box tied to one column of the header row. A width of 0 sets no fixed width, which
    // lets the observation boxes stretch across the page.
    auto bound = [&](const char *name, const char *column, int width) {
        auto *edit = new ui::DbEdit(page);
        edit->setObjectName(QLatin1String(name));
        edit->bind(&ds, QLatin1String(column));
        if (width) edit->setFixedWidth(width);
        return edit;
    };
    Edit_Artigo = bound("Edit_Artigo", "ARTIGO_SERV", 140);
    Edit_Artigo->setMaxLength(16);
    Edit_Artigo->setStatusTip(u"<Insert> Procura Numérica ; <Ctrl+Insert> Procura Alfabética"_s);
    Label_ArtDes = display("Label_ArtDes", page, 280);
    Edit_DataAbertura = bound("Edit_DataAbertura", "DATAABERTURA", 100);
    Edit_DataAbertura->setDisplayFormat(data::DisplayFormat::date());
    Edit_Referencia = bound("Edit_Referencia", "REFERENCIA", 200);
    Edit_Referencia->setMaxLength(20);
    Edit_Quadro = bound("Edit_Quadro", "QUADRO", 80);
    Edit_Quadro->setStatusTip(u"<Insert> Procura Numérica"_s);
    BotQuadros = ui::actionButton(page, u"BotQuadros"_s, {}, u"Tabela de Quadros"_s, QStyle::SP_FileDialogContentsView);
    Label_Quadro = display("Label_Quadro", page, 240);
    Edit_NroQuadros = bound("Edit_NroQuadros", "NROQUADROS", 40);
    Edit_Desenho = bound("Edit_Desenho", "DESENHO", 80);
    Edit_Desenho->setStatusTip(u"<Insert> Procura Numérica"_s);
    BotDesenhos = ui::actionButton(page, u"BotDesenhos"_s, {}, u"Tabela de Desenhos"_s, QStyle::SP_FileDialogContentsView);
    Label_Desenho = display("Label_Desenho", page, 200);
    // This label and the four after it are not bound to the dataset. They keep their old text when
    // the row changes until code sets them again.
    Label_Cliente = display("Label_Cliente", page, 240);
    Label_TipoEstamp = display("Label_TipoEstamp", page, 160);
    Label_NroCores = display("Label_NroCores", page, 40);
    Label_Largura = display("Label_Largura", page, 40);
    Label_Comprim = display("Label_Comprim", page, 40);
    Edit_Observ1 = bound("Edit_Observ1", "OBSERV1", 0);
    Edit_Observ2 = bound("Edit_Observ2", "OBSERV2", 0);
    Edit_Observ3 = bound("Edit_Observ3", "OBSERV3", 0);
    Edit_Observ4 = bound("Edit_Observ4", "OBSERV4", 0);
    for (ui::DbEdit *o : {Edit_Observ1, Edit_Observ2, Edit_Observ3, Edit_Observ4})
        o->setMaxLength(100);

    DBGrid1 = new ui::DbGrid(page);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->addExport();
    // The grid is the model's parent, so the two are destroyed together.
    auto *model = new data::DatasetModel(&ds, DBGrid1);
    model->addColumn(u"CODIGO"_s, u"Fic.Téc. Nº"_s);
    model->addColumn(u"COMPONENTE"_s, u"Comp."_s);
    model->addColumn(u"CLIENTE"_s, u"Cliente Nº"_s);
    model->addColumn(u"DATAABERTURA"_s, u"Data Abert."_s, data::DisplayFormat::date());
    model->addColumn(u"REFERENCIA"_s, u"Referência"_s);
    model->addColumn(u"DESENHO"_s, u"Desenho"_s);
    model->addColumn(u"QUADRO"_s, u"Quadro"_s);
    DBGrid1->setModel(model);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 4 is the reference, counting from 0 in the order of the addColumn calls; a column
    // inserted before it would move the stretch. The call must follow setModel(), which gives the
    // header its sections, and the line above, which sets the mode of all sections at once.
    DBGrid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    DBGrid1->setMinimumHeight(150);
    BotNavig = new ui::Navigator(page);
    BotNavig->setObjectName(u"BotNavig"_s);
    BotNavig->setDataset(&ds);
    BotInserir = ui::actionButton(page, u"BotInserir"_s, {}, u"Inserir"_s, QStyle::SP_FileDialogNewFolder);
    BotCancelar = ui::actionButton(page, u"BotCancelar"_s, {}, u"Cancelar"_s, QStyle::SP_DialogCancelButton);
    BotDelete = ui::actionButton(page, u"BotDelete"_s, {}, u"Eliminar"_s, QStyle::SP_TrashIcon);
    // These buttons start hidden although they have a place in the layout, so showing one needs no
    // change here.
    for (QToolButton *b : {BotInserir, BotCancelar, BotDelete})
        b->hide();

    // Invisible: they exist for the record-change step.
    Edit_Codigo1 = bound("Edit_Codigo1", "CODIGO", 0);
    Edit_Componente1 = bound("Edit_Componente1", "COMPONENTE", 0);
    for (ui::DbEdit *e : {Edit_Codigo1, Edit_Componente1}) {
        e->hide();
        // Keeps the two boxes out of the Tab sequence even if they should be shown.
        e->setFocusPolicy(Qt::NoFocus);
    }

    // Created without a parent; it passes to the page when the outer layout takes it in.
    auto *fields = new QGridLayout;
    int row = 0;
    // Adds one row: the caption in column 0, the field and what stands beside it in column 1. The
    // row number is captured by reference and moves on in the last statement, so the order of the
    // calls is the order on screen.
    auto line = [&](const QString &text, QWidget *field, std::initializer_list<QWidget *> beside) {
        fields->addWidget(caption(text, page, field), row, 0);
        auto *h = new QHBoxLayout;
        h->addWidget(field);
        for (QWidget *w : beside)
            h->addWidget(w);
        // Takes up the spare width, so the fields stay at the left next to their caption.
        h->addStretch(1);
        fields->addLayout(h, row++, 1);
    };
    line(u"Serviço  : "_s, Edit_Artigo, {Label_ArtDes});
    line(u"Data : "_s, Edit_DataAbertura, {});
    line(u"Referência : "_s, Edit_Referencia, {});
    line(u"Quadro : "_s, Edit_Quadro,
         {BotQuadros, Label_Quadro, caption(u"Qtd. : "_s, page, Edit_NroQuadros), Edit_NroQuadros,
          new QLabel(u"(1..12)"_s, page)});
    line(u"Desenho : "_s, Edit_Desenho,
         {BotDesenhos, Label_Desenho, caption(u"Cliente : "_s, page), Label_Cliente});
    {
        // Built by hand because this row has only display labels and no field for a caption in
        // column 0. It uses the same row counter, so it lands right under the design row.
        auto *h = new QHBoxLayout;
        for (QWidget *w : std::initializer_list<QWidget *>{
                 caption(u"Tipo de Estampado : "_s, page), Label_TipoEstamp, caption(u"Nº de Côres : "_s, page),
                 Label_NroCores, caption(u"Medida (LxC) : "_s, page), Label_Largura, new QLabel(u"x"_s, page),
                 Label_Comprim})
            h->addWidget(w);
        h->addStretch(1);
        fields->addLayout(h, row++, 1);
    }
    auto *observations = new QGroupBox(u"Observações"_s, page);
    // Adding the observation boxes to this layout makes the group box their parent in place of the
    // page.
    auto *obs = new QVBoxLayout(observations);
    for (ui::DbEdit *o : {Edit_Observ1, Edit_Observ2, Edit_Observ3, Edit_Observ4})
        obs->addWidget(o);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BotNavig);
    buttons->addStretch(1);
    for (QToolButton *b : {BotInserir, BotCancelar, BotDelete})
        buttons->addWidget(b);
    auto *outer = new QVBoxLayout(page);
    outer->addLayout(fields);
    outer->addWidget(observations);
    // The grid has the only stretch on the page, so a taller window shows more header rows instead
    // of spreading the fields.
    outer->addWidget(DBGrid1, 1);
    outer->addLayout(buttons);
    outer->addWidget(Edit_Codigo1);
    outer->addWidget(Edit_Componente1);

    // Tab goes from the two key boxes to the notebook's tabs, then through the fields to the grid.
    // The list mixes controls from above the notebook with those of the page, which works because
    // they belong to the same window.
    QWidget *order[] = {Edit_Codigo,  Edit_Componente, NB->tabBar(), Edit_Artigo,  Edit_DataAbertura,
                        Edit_Referencia, Edit_Quadro, Edit_NroQuadros, Edit_Desenho, Edit_Observ1,
                        Edit_Observ2, Edit_Observ3,    Edit_Observ4, DBGrid1};
    // Links neighbours in pairs, starting at 1 so that i - 1 is valid: first Edit_Codigo to
    // Edit_Componente, then Edit_Componente to the tab bar. A new field has to be put in the list
    // at its place.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The page is not a tab yet; the constructor adds it as the first one.
    return page;
}

} // namespace techsheets
