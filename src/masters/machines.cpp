// TTESSF003 (machines window), TTESSF004 (machine groups window), their search/print dialogs
// TTESSFSPR003, TTESSFSPR004 and reports TTESSFPR003, TTESSFPR004.
#include "masters/machines.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/tess_module.h"
#include "masters/designations.h"
#include "reports/paint.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace masters {

using namespace Qt::StringLiterals;

namespace {

data::Dataset &machines()
{
    return data::TDTTESS::live().MAQUINAS;
}

data::Dataset &groups()
{
    return data::TDTTESS::live().GRUPOMAQUINAS;
}

// The machines window open now, whose query holds the cost centres.
TTESSF003 *s_machinesWindow = nullptr;

// Throws while no machines window exists. The window description is a static that names this
// function and not a dataset, so the query is looked up at each use and that of a destroyed window
// is not kept.
data::Dataset &costCentres()
{
    if (!s_machinesWindow) throw data::DatabaseError(u"A janela das máquinas não está aberta."_s);
    return s_machinesWindow->CCUSTO;
}

// Each entry is its code, a comma and a blank before the name: machineTypeName() cuts exactly
// three characters and takes entry n - 1 for code n. The same lines are the legend of the groups
// window, whose rule accepts 1 to 5, so a new type needs that rule widened as well.
const QStringList kMachineTypes{u"1, Estampar"_s, u"2, Estufas Pre-Fixação"_s, u"3, Colocação Pedras"_s,
                                u"4, Alta-Frequência"_s, u"5, Prensas"_s};

// Edit_PrecoExit: an hourly cost must be given and not be "0".
void checkHourlyCost(MaintenanceWindow &window, ui::FocusMove &move)
{
    const QString text = window.edit(u"Edit_Preco"_s)->text();
    if (text.isEmpty() || text == u"0") window.refuse(move, u"Custo Hora Inválido"_s);
}

} // namespace

// A null, a text that is no number and a code outside the list all end in an empty name. Type 2
// reads entry 1, "2, Estufas Pre-Fixação", and returns "Estufas Pre-Fixação".
QString machineTypeName(const QVariant &type)
{
    bool ok = false;
    const int n = type.toInt(&ok);
    if (!ok || n < 1 || n > kMachineTypes.size()) return {};
    return kMachineTypes[n - 1].mid(3);
}

// --- TTESSF003 ---

TTESSF003::TTESSF003(QWidget *parent) : DescribedWindow(parent), CCUSTO(QLatin1String(data::kAccounting))
{
    // costCentres() reaches the query through this pointer, so it is set before the first
    // activation opens the referenced datasets.
    s_machinesWindow = this;
    CCUSTO.setObjectName(u"CCUSTO"_s);
    CCUSTO.setSql(u"Select ANO,CODIGO,DESIGN From CCUSTO Where ANO = :WAno Order By ANO, CODIGO"_s);
    BotGrupoMaquinas = ui::actionButton(this, u"BotGrupoMaquinas"_s, u"..."_s, u"Abertura Grupo de Máquinas"_s);
    BotGrupoMaquinas->setStatusTip(u"Abertura Grupo de Máquinas"_s);
    QLineEdit *group = edit(u"Edit_GrupoMaquinas"_s);
    // Position 1 is straight after the edit, which puts the button between the group's code and
    // its designation label.
    lineOf(group)->insertWidget(1, BotGrupoMaquinas);
    connect(BotGrupoMaquinas, &QToolButton::clicked, this, [this] { BotGrupoMaquinasClick(); });
}

// The window is closed here and not left to the base destructor: closing reaches CCUSTO through
// costCentres(), and by the time the base destructor runs that member is already destroyed.
TTESSF003::~TTESSF003()
{
    // The query goes with the window: the window closes first.
    lifeCycle().ensureClosed();
    // Cleared after the closing, which still needs it. The test keeps the pointer when a later
    // machines window has put itself there.
    if (s_machinesWindow == this) s_machinesWindow = nullptr;
}

void TTESSF003::openDatasets()
{
    // The base step opens only what is closed, so an open query would keep the rows of the former
    // year. Closing it and then setting the parameter makes the base step read the year of the
    // current session.
    CCUSTO.close();
    CCUSTO.setParam(u"WAno"_s, session::current().WAno);
    MaintenanceWindow::openDatasets();
}

void TTESSF003::DisableAcessosBotoes()
{
    MaintenanceWindow::DisableAcessosBotoes();
    const session::Session &s = session::current();
    // Asked on each activation, ahead of the test that limits the set-up to the first one. The
    // button is greyed, not hidden.
    BotGrupoMaquinas->setEnabled(
        session::rights().mayOpen(s.WAplicacao, u"Tabelas Especificas"_s, u"Grupo de Maquinas"_s, s.WUtil));
}

// The groups window edits the same dataset that this window uses for its checks and designations.
// It is handed over closed, so that the other window's openDatasets() reads it, and taken back by
// opening it again.
void TTESSF003::BotGrupoMaquinasClick()
{
    groups().close();
    {
        // The report form first, the window freed before it.
        auto report = std::make_unique<TTESSFPR004>();
        auto window = std::make_unique<TTESSF004>(this);
        ui::prompter().showModal(*window);
    }
    // The groups window closed the dataset as it went. This window sets itself up on its first
    // activation only, so coming back to it does not open the groups, and with them closed
    // checkReference() would refuse each group code.
    try {
        groups().open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // The label of the row's group follows the groups as they now are.
    Edit_Codigo1Change();
}

const WindowDescription &TTESSF003::description()
{
    const QString caption = u"Tabela de Máquinas"_s;
    const auto number = data::DisplayFormat::number(u"#,##0.00"_s);
    // Built on the first call and kept. The order of the fields is the order of the lines and of
    // the Tab key; an entry marked sameLine joins the line of the entry before it, so moving it
    // changes its neighbour. The first one, DBEdit1, stands beside the designation. The code is
    // text of at most 10 characters: codeValue() takes "ABCDEFGHIJKL" as "ABCDEFGHIJ". Datasets
    // are given as functions, called when the window needs them.
    static const WindowDescription d{
        .objectName = u"TTESSF003"_s,
        .caption = caption,
        .table = u"MAQUINAS"_s,
        .dataset = machines,
        .program = u"Maquinas"_s,
        .codeCaption = u"Máquina Nº : "_s,
        .designationCaption = u"Designação Máquina : "_s,
        .designationWidth = 280,
        .code = {.integer = false,
                 .proposed = false,
                 .rangeChecked = false,
                 .textLength = 10,
                 .duplicateMessage = u"Registo já foi aberto ... <ENTER>"_s},
        .fields =
            {
                {.name = u"DBEdit1"_s, .column = u"SIGLA"_s, .caption = {}, .width = 110, .highlighted = false,
                 .sameLine = true},
                {.name = u"Edit_GrupoMaquinas"_s,
                 .column = u"GRUPO"_s,
                 .caption = u"Grupo de Máquina : "_s,
                 .hint = u"Tecla <INS> Procurar ..."_s,
                 .width = 50,
                 .rule = MustExist{.referenced = groups,
                                   .message = u"Grupo de Máquinas Inexistente ..."_s,
                                   .emptyMessage = u"Grupo de Máquinas Inválido !!!"_s,
                                   .label = u"Label_GrupoMaquinas"_s,
                                   .lookup = {{u"CODIGO"_s, u"Código"_s},
                                              {u"DESIGNACAO"_s, u"Designação"_s},
                                              {u"TIPOMAQ"_s, u"Tipo de Máquina"_s}}},
                 .validText = u"1"_s},
                {.name = u"Edit_CCusto"_s,
                 .column = u"CCUSTO"_s,
                 .caption = u"Centro de Custo : "_s,
                 .hint = u"Tecla <INS> Procurar ..."_s,
                 .width = 90,
                 .rule = MustExist{.referenced = costCentres,
                                   .message = u"CCusto Inexistente ..."_s,
                                   .emptyMessage = u"Centro de Custo Inválido !!!"_s,
                                   .label = u"Label_CCusto"_s,
                                   .nameField = u"DESIGN"_s,
                                   .lookup = {{u"CODIGO"_s, u"C.Custo Nº"_s}, {u"DESIGN"_s, u"Designação"_s}}},
                 .validText = u"C1"_s},
                {.name = u"Edit_UndProd"_s,
                 .column = u"UNDPRD"_s,
                 .caption = u"Unid.Prod. Min.: "_s,
                 .width = 50,
                 .highlighted = false,
                 .newRowValue = u"Und"_s},
                {.name = u"Edit_PrdHora1"_s,
                 .column = u"PRDHOR1"_s,
                 .caption = u"Produção (Min), I : "_s,
                 .width = 90,
                 .format = number},
                {.name = u"Edit_PrdHora2"_s,
                 .column = u"PRDHOR2"_s,
                 .caption = u"II : "_s,
                 .width = 90,
                 .sameLine = true,
                 .format = number},
                {.name = u"Edit_Tempo_Acerto1"_s,
                 .column = u"TEMPO_ACERTO1"_s,
                 .caption = u"Tmp. Acerto (Min), I : "_s,
                 .width = 90,
                 .format = number},
                {.name = u"Edit_Tempo_Acerto2"_s,
                 .column = u"TEMPO_ACERTO2"_s,
                 .caption = u"II : "_s,
                 .width = 90,
                 .sameLine = true,
                 .format = number},
                {.name = u"Edit_Preco"_s,
                 .column = u"PRECO"_s,
                 .caption = u"Custo : "_s,
                 .width = 90,
                 .format = number,
                 .rule = SpecialCheck(checkHourlyCost),
                 .validText = u"0,5"_s},
                {.name = u"Edit_InterfaceCod"_s,
                 .column = u"INTERFACE_COD"_s,
                 .caption = u"Cod.Máq.Produção  : "_s,
                 .width = 60},
                {.name = u"Edit_Painel"_s, .column = u"PAINEL"_s, .caption = u"Painel Máquinas Nº : "_s, .width = 60},
            },
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Máquina Nº"_s, .highlightedTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação Máquina"_s, .highlightedTitle = true},
                {.field = u"GRUPO"_s, .title = u"Grp.Máquinas"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"PRDHOR1"_s, .title = u"Prod. Min I"_s, .format = number},
                {.field = u"UNDPRD"_s, .title = u"Un.Prod."_s},
            },
        .gridSelectsCells = true,
        .listing = {.title = caption, .documentName = caption},
        .print = {.dialog = u"TTESSFSPR003"_s, .show = printDialog<TTESSFSPR003, TTESSFPR003>},
        .departures = {.activationSaves = true, .setUpOnFirstActivationOnly = true, .remembersCurrentRow = true},
    };
    return d;
}

// Replaces the line per row by a block. The lambdas share a cursor, row and x: newLine() moves it
// down and back to the left, while label(), field() and text() draw at it and move it to the
// right.
void TTESSFPR003::addBands(reports::Report &report) const
{
    using reports::TextStyle;
    // A block of lines per machine: on each line pairs of label and value from the left, each
    // label as wide as its text, a gap between pairs.
    const qreal line = 5, gap = 4;
    // Must equal the number of newLine() calls below, as it sets the band's height and the place
    // of the closing rule: 5 lines of 5 mm and 3 mm more give 28 mm, with the rule at 26.5 mm.
    const int lines = 5;
    reports::Band block(lines * line + 3);
    const TextStyle value = TextStyle::heading();
    qreal x = 0;
    int row = -1;
    auto newLine = [&] {
        ++row;
        x = 0;
    };
    // Measured in the default text style, with 1 mm to spare. No gap is added, so the value
    // follows its label closely.
    auto label = [&](const QString &text) {
        const qreal width = reports::textWidthMm(text, TextStyle()) + 1;
        block.label(QRectF(x, row * line, width, line), text);
        x += width;
    };
    auto field = [&](const QString &name, qreal width, const reports::Format &format = {}) {
        block.field(QRectF(x, row * line, width, line), name, format, value);
        x += width + gap;
    };
    auto text = [&](const QString &name, qreal width, std::function<QString(const reports::BandPrint &)> make) {
        block.computed(QRectF(x, row * line, width, line), std::move(make), value, name);
        x += width + gap;
    };
    // Numbers the way the window shows them ("1.500,00").
    auto number = [&](const QString &name, qreal width) {
        // The callback runs when a machine is printed, after this function has returned, so it
        // holds its own copy of the name. A null prints as nothing and not as 0,00.
        text(name, width, [name](const reports::BandPrint &p) {
            const QVariant v = p.value(name);
            return v.isNull() ? QString() : data::formatNumber(v.toDouble(), u"#,##0.00"_s);
        });
    };
    const Designation group{.dataset = groups};
    newLine();
    label(u"Máquina Nº : "_s);
    field(u"CODIGO"_s, 24);
    field(u"DESIGNACAO"_s, 90);
    field(u"SIGLA"_s, 32);
    newLine();
    label(u"Grupo : "_s);
    field(u"GRUPO"_s, 10, reports::Format::integer());
    text(u"GRUPO_DESIGNACAO"_s, 62, [group](const reports::BandPrint &p) { return group.of(p.value(u"GRUPO"_s)); });
    label(u"C.Custo : "_s);
    field(u"CCUSTO"_s, 22);
    label(u"Unid.Prod. Min : "_s);
    field(u"UNDPRD"_s, 12);
    newLine();
    label(u"Cód.Máq. Produção :  : "_s);
    field(u"INTERFACE_COD"_s, 14, reports::Format::integer());
    label(u"Painel Máquinas Nº : "_s);
    field(u"PAINEL"_s, 14, reports::Format::integer());
    label(u"Custo : "_s);
    number(u"PRECO"_s, 30);
    newLine();
    label(u"Produção Min. (I) : "_s);
    number(u"PRDHOR1"_s, 24);
    label(u"Produção Min. (II) : "_s);
    number(u"PRDHOR2"_s, 24);
    newLine();
    label(u"Tmp. Acerto Min. (I) : "_s);
    number(u"TEMPO_ACERTO1"_s, 24);
    label(u"Tmp. Acerto Min. (II) : "_s);
    number(u"TEMPO_ACERTO2"_s, 24);
    block.line(QPointF(0, lines * line + 1.5), QPointF(reports::PageSetup().bodyWidth(), lines * line + 1.5));
    // Each value carries its own label, so the band of column titles is emptied.
    report.columnHeader = reports::Band();
    report.detail = block;
}

// --- TTESSF004 ---

const WindowDescription &TTESSF004::description()
{
    using reports::Column;
    using reports::Format;
    const QString caption = u"Grupo de Máquinas"_s;
    // The column TIPOMAQ_NOME is worked out: the entry under computed with the same name supplies
    // its text from TIPOMAQ, so the two names must agree. So must the legend's field and
    // Edit_TipoMaq, which addLegend() looks up by name. Because the dialog offers no order,
    // BotPrintClick() does not read the dataset again after printing.
    static const WindowDescription d{
        .objectName = u"TTESSF004"_s,
        .caption = caption,
        .table = u"GRUPOMAQUINAS"_s,
        .dataset = groups,
        .program = u"Grupo de Maquinas"_s,
        .designationWidth = 240,
        .fields = {{.name = u"Edit_TipoMaq"_s,
                    .column = u"TIPOMAQ"_s,
                    .caption = u"Tipo Máquina : "_s,
                    .width = 40,
                    .rule = InRange{1, 5, u"Tipo de Máquina Inválida ..."_s, u"Tipo de Máquina Inválida ..."_s}}},
        .legends = {{.name = u"PanelLabel"_s, .field = u"Edit_TipoMaq"_s, .title = u"Tipos de Máquinas"_s,
                     .lines = kMachineTypes}},
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Grupo Máq."_s, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"TIPOMAQ"_s, .title = u"Tip.Máq."_s, .alignment = Qt::AlignCenter, .centredTitle = true},
            },
        .listing =
            {
                .title = u"Tabela de Grupo de Máquinas"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 15, Qt::AlignRight, Format::integer()},
                            Column{u"Designação"_s, u"DESIGNACAO"_s, 70},
                            Column{u"Tipo de Máquina"_s, u"TIPOMAQ_NOME"_s, 50}},
                .orderCaption = false,
                .computed = {{u"TIPOMAQ_NOME"_s,
                              [](const reports::BandPrint &p) { return machineTypeName(p.value(u"TIPOMAQ"_s)); }}},
            },
        .print = {.dialog = u"TTESSFSPR004"_s, .withOrder = false, .show = printDialog<TTESSFSPR004, TTESSFPR004>},
        .departures = {.designationCheckedWhileCancelling = true},
    };
    return d;
}

} // namespace masters
