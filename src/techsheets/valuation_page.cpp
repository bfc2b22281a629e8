/*
 * Shows what one printed product costs, split into seven figures for the current component and for
 * the whole sheet, with the lines behind them and any warnings. Three typed inputs (batch
 * quantity, commercial and margin percentages) sit in m_input, which recompute() completes with
 * the sheet and component before handing it to costSheet(). The answer is kept in m_result, the
 * one source for both showResult() and printing. Entering the page or changing an input runs the
 * costing again; opening only reloads the default inputs, and closing empties the result.
 */
#include "techsheets/valuation_page.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/tess_module.h"
#include "session/rights.h"
#include "techsheets/costing_defaults.h"
#include "techsheets/sheet_window.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/focus_controller.h"
#include "ui/grid_export.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// The order is shared with kNames and figuresOf(), because the constructor and showResult() pair
// all three by index. Index 3 is also tied to Edit_Comercial, 5 to Edit_Margem and 6 to the bold
// price, so moving an entry means changing those places too.
const QString kCaptions[] = {
    u"Matéria Prima : "_s, u"Matérias Subsidiárias : "_s, u"Mão de Obra : "_s, u"Comercial : "_s, u"Estrutura : "_s,
    u"% Margem : "_s,      u"Preço por Unidade : "_s};
// Each name gives two object names: "MatPrima" becomes "Label_MatPrima" for the component and
// "Label_MatPrimaFicha" for the whole sheet.
const char *const kNames[] = {"MatPrima", "MatSubs", "MaoObra", "Comercial", "Estrutura", "Margem", "Preco"};

// Flattens the named figures into the row order of kCaptions, so that showResult() can fill both
// label columns in one loop.
std::array<double, 7> figuresOf(const CostFigures &f)
{
    return {f.rawMaterials, f.subsidiary, f.labour, f.commercial, f.structure, f.margin, f.unitPrice};
}

QLabel *figureLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(110);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *valueEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// With a buddy given, the label is linked to that input; the captions of purely computed figures
// pass none.
QLabel *caption(const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy) label->setBuddy(buddy);
    return label;
}

} // namespace

// Builds the widgets first, then registers the exit checks, and loads the values last, because
// openDatasets() writes into the three edits and needs them to exist.
ValuationPage::ValuationPage(TTESSF025 &window, QWidget *parent) : SheetPage(window, parent)
{
    setObjectName(u"Valorizacao"_s);
    Edit_Lote = valueEdit("Edit_Lote", this);
    Edit_Comercial = valueEdit("Edit_Comercial", this);
    Edit_Margem = valueEdit("Edit_Margem", this);
    Edit_Lote->setStatusTip(u"Unidades por lote: repartem os quadros e os acertos"_s);
    Edit_Comercial->setStatusTip(u"Percentagem sobre matérias e mão de obra"_s);
    Edit_Margem->setStatusTip(u"Percentagem sobre o custo"_s);
    Label_Componente = new QLabel(this);
    Label_Componente->setObjectName(u"Label_TituloComponente"_s);
    Label_Componente->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *figures = new QGridLayout;
    figures->addWidget(caption(u"Quantidade do lote : "_s, this, Edit_Lote), 0, 0);
    figures->addWidget(Edit_Lote, 0, 1);
    figures->addWidget(Label_Componente, 0, 2);
    auto *sheetTitle = new QLabel(u"Ficha Técnica"_s, this);
    sheetTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(sheetTitle, 0, 3);
    // Grid row 0 holds the batch quantity and the column titles, so figure i goes to row i + 1:
    // the commercial figure, i = 3, lands in row 4. Column 1 is filled only for the two figures
    // that have a typed percentage.
    for (int i = 0; i < 7; ++i) {
        QLineEdit *typed = i == 3 ? Edit_Comercial : i == 5 ? Edit_Margem : nullptr;
        figures->addWidget(caption(kCaptions[i], this, typed), i + 1, 0);
        if (typed) {
            auto *h = new QHBoxLayout;
            h->addWidget(typed);
            // The margin's caption already carries the percent sign, so only the commercial field
            // gets one beside it.
            if (typed == Edit_Comercial) h->addWidget(new QLabel(u"%"_s, this));
            h->addStretch(1);
            figures->addLayout(h, i + 1, 1);
        }
        componentFigures[i] = figureLabel(u"Label_"_s + QLatin1String(kNames[i]), this);
        sheetFigures[i] = figureLabel(u"Label_"_s + QLatin1String(kNames[i]) + u"Ficha"_s, this);
        figures->addWidget(componentFigures[i], i + 1, 2);
        figures->addWidget(sheetFigures[i], i + 1, 3);
    }
    for (QLabel *price : {componentFigures[6], sheetFigures[6]}) {
        QFont bold = price->font();
        bold.setBold(true);
        price->setFont(bold);
    }
    // Column 4 holds nothing and takes the spare width, which keeps the figures together on the
    // left.
    figures->setColumnStretch(4, 1);

    GridValorizacao = new QTableWidget(0, 7, this);
    GridValorizacao->setObjectName(u"GridValorizacao"_s);
    ui::addGridExport(GridValorizacao);
    GridValorizacao->setHorizontalHeaderLabels(
        {u"Comp."_s, u"Tipo"_s, u"Código"_s, u"Designação"_s, u"Quantid."_s, u"Preço"_s, u"Valor"_s});
    GridValorizacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridValorizacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without a focus policy a click on the grid leaves the focus in the field being typed, so
    // reading the breakdown does not set off its exit check.
    GridValorizacao->setFocusPolicy(Qt::NoFocus);
    GridValorizacao->verticalHeader()->hide();
    GridValorizacao->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridValorizacao->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    ListAvisos = new QListWidget(this);
    ListAvisos->setObjectName(u"ListAvisos"_s);
    ListAvisos->setFocusPolicy(Qt::NoFocus);
    ListAvisos->setMaximumHeight(80);
    ListAvisos->setStyleSheet(u"QListWidget { color: #a00000; }"_s);

    BotPreview = ui::actionButton(this, u"BotPreview"_s, u"Pré-visualizar"_s, u"Pré-visualizar a valorização"_s,
                                  QStyle::SP_FileDialogContentsView);
    BotImprimir = ui::actionButton(this, u"BotImprimir"_s, u"Imprimir"_s, u"Imprimir a valorização"_s,
                                   QStyle::SP_DialogSaveButton);
    // Both buttons start hidden, and applyRights() shows them when the print right is granted.
    for (QToolButton *b : {BotPreview, BotImprimir})
        b->hide();
    connect(BotPreview, &QToolButton::clicked, this, &ValuationPage::BotPreviewClick);
    connect(BotImprimir, &QToolButton::clicked, this, &ValuationPage::BotImprimirClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BotPreview);
    buttons->addWidget(BotImprimir);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(figures);
    outer->addWidget(new QLabel(u"Decomposição"_s, this));
    outer->addWidget(GridValorizacao, 1);
    outer->addWidget(ListAvisos);
    outer->addLayout(buttons);
    setTabOrder(Edit_Lote, Edit_Comercial);
    setTabOrder(Edit_Comercial, Edit_Margem);

    ui::FocusController &focus = window.focus();
    // The exit checks pass the m_input member by reference, so valueExit() can store an accepted
    // value straight into the input of the next costing. Only the batch quantity must be above
    // zero.
    focus.onExit(Edit_Lote, [this](ui::FocusMove &move) {
        valueExit(Edit_Lote, m_input.batchQuantity, true, u"Quantidade do lote inválida ..."_s, move);
    });
    focus.onExit(Edit_Comercial, [this](ui::FocusMove &move) {
        valueExit(Edit_Comercial, m_input.commercialPercent, false, {}, move);
    });
    focus.onExit(Edit_Margem,
                 [this](ui::FocusMove &move) { valueExit(Edit_Margem, m_input.marginPercent, false, {}, move); });
    openDatasets();
}

void ValuationPage::openDatasets()
{
    // Each opening of the window starts from the installation's values.
    const CostingDefaults d = readCostingDefaults(data::Config::defaultPath());
    m_input.batchQuantity = d.batchQuantity;
    m_input.commercialPercent = d.commercialPercent;
    m_input.marginPercent = d.marginPercent;
    showValues();
}

// Replaces the result with an empty one and redraws, so no figures, lines or warnings of the last
// costing stay on the page. The typed values are left alone, since openDatasets() overwrites them.
void ValuationPage::closeDatasets()
{
    m_result = {};
    showResult();
}

void ValuationPage::applyRights(const SheetRights &rights)
{
    const bool print = session::granted(rights.window.IMPRIMIR);
    BotPreview->setVisible(print);
    BotImprimir->setVisible(print);
}

void ValuationPage::enterPage()
{
    recompute();
}

void ValuationPage::showValues()
{
    Edit_Lote->setText(data::formatNumber(m_input.batchQuantity, u"#,##0.###"_s));
    Edit_Comercial->setText(data::formatNumber(m_input.commercialPercent, u"0.00"_s));
    Edit_Margem->setText(data::formatNumber(m_input.marginPercent, u"0.00"_s));
}

// Takes sheet and component from the header's current row and falls back, separately for each, on
// the window's shared state when the row or its value is missing. The result then replaces
// m_result as a whole.
void ValuationPage::recompute()
{
    // The row shown on the header page; a new row not yet saved has no costing.
    data::Dataset &header = sheetWindow().header();
    const SheetWindowState &s = sheetWindow().state();
    const bool row = header.isOpen() && header.currentRow() >= 0;
    QVariant sheet = row ? header.value(u"CODIGO"_s) : QVariant();
    QVariant component = row ? header.value(u"COMPONENTE"_s) : QVariant();
    if (sheet.isNull()) sheet = s.sheet;
    if (component.isNull()) component = s.component;
    m_input.sheet = sheet.toLongLong();
    // A null component must stay distinct from component 0: it becomes nullopt, which leaves the
    // title empty in showResult().
    m_input.component = component.isNull() ? std::nullopt : std::optional<int>(component.toInt());
    try {
        m_result = costSheet(data::connection(QLatin1String(data::kProgram)), m_input);
    } catch (const data::DatabaseError &e) {
        // A failed costing clears the old result before the error is shown; otherwise the previous
        // sheet's figures would stand under the new component's title.
        m_result = {};
        ui::showDatabaseError(e);
    }
    showResult();
}

void ValuationPage::showResult()
{
    QString title;
    if (m_input.component) {
        title = u"Componente %1"_s.arg(*m_input.component);
        // The designation is added only when the table is open and holds the code; otherwise the
        // title stops at the number, as in "Componente 3". A successful locate leaves this shared
        // dataset on the row found.
        if (auto &components = data::TDTTESS::live().COMPONENTES;
            components.isOpen() && components.locate(u"CODIGO"_s, {*m_input.component}))
            title += u" - "_s + components.value(u"DESIGNACAO"_s).toString();
    }
    Label_Componente->setText(title);
    // When the result has no component part, default figures fill that column, so every label is
    // still rewritten and none keeps an older amount.
    const std::array<double, 7> component = figuresOf(m_result.component.value_or(CostFigures{}));
    const std::array<double, 7> sheet = figuresOf(m_result.wholeSheet);
    for (size_t i = 0; i < component.size(); ++i) {
        componentFigures[i]->setText(costText(component[i]));
        sheetFigures[i]->setText(costText(sheet[i]));
    }

    GridValorizacao->setRowCount(int(m_result.lines.size()));
    for (int r = 0; r < int(m_result.lines.size()); ++r) {
        const CostLine &l = m_result.lines[size_t(r)];
        // The seven cells follow the order of the header labels set in the constructor. Columns
        // from 4 on are quantity, price and amount, hence the right alignment below.
        const QString cells[] = {
            QString::number(l.component), costKindText(l.kind), l.code, l.designation, quantityText(l.quantity),
            quantityText(l.price),        amountText(l.amount)};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // on every costing does not pile up items.
            GridValorizacao->setItem(r, c, item);
        }
    }
    ListAvisos->clear();
    ListAvisos->addItems(m_result.warnings);
    ListAvisos->setVisible(!m_result.warnings.isEmpty());
}

// Checks one typed value as its field is left. Text that cannot be read, a value that is not
// finite, or zero or less where aboveZero is set keeps the focus in the field and leaves the
// stored value untouched.
void ValuationPage::valueExit(QLineEdit *edit, double &value, bool aboveZero, const QString &invalid,
                              ui::FocusMove &move)
{
    const QString text = edit->text().trimmed();
    // An empty field counts as 0. That is accepted as a percentage of 0 but refused for the batch
    // quantity, which has to be above zero.
    double typed = 0;
    if (!text.isEmpty()) {
        try {
            typed = data::parseText(text, data::FieldType::Float).toDouble();
        } catch (const data::ConversionError &) {
            ui::prompter().beep();
            ui::prompter().error(data::conversionMessage(text, data::FieldType::Float, ui::fieldCaption(edit)));
            move.stay();
            return;
        }
    }
    if (!std::isfinite(typed) || (aboveZero && typed <= 0)) {
        ui::prompter().beep();
        ui::prompter().message(invalid);
        move.stay();
        return;
    }
    // Compared before the assignment, since value refers to the m_input member itself. Leaving a
    // batch of 500 as 500 only rewrites the fields in their display format, while changing it to
    // 600 also runs the costing again.
    const bool changed = typed != value;
    value = typed;
    showValues();
    if (changed) recompute();
}

// Bundles the result on screen with its inputs, without a new costing, so the paper matches the
// page. Component names are read by row number and stay empty when the table is closed.
ValuationPrint ValuationPage::printed() const
{
    ValuationPrint p{m_result, m_input, {}};
    if (auto &components = data::TDTTESS::live().COMPONENTES; components.isOpen())
        for (int r = 0; r < components.rowCount(); ++r)
            p.componentNames.insert(components.value(r, u"CODIGO"_s).toInt(),
                                    components.value(r, u"DESIGNACAO"_s).toString());
    return p;
}

void ValuationPage::BotPreviewClick()
{
    // The report form lives with the window when the main window created it; otherwise for the preview.
    std::unique_ptr<TTESSFPR025> own;
    TTESSFPR025 *form = TTESSFPR025::instance();
    // An existing form is used but not owned here; one made for the occasion belongs to own and is
    // destroyed on return, so nothing may keep the pointer after this call.
    if (!form) form = (own = std::make_unique<TTESSFPR025>()).get();
    form->preview(printed(), window());
}

void ValuationPage::BotImprimirClick()
{
    std::unique_ptr<TTESSFPR025> own;
    TTESSFPR025 *form = TTESSFPR025::instance();
    if (!form) form = (own = std::make_unique<TTESSFPR025>()).get();
    // A false return from print() is reported to the user, with the report's caption naming what
    // could not be printed.
    if (!form->print(printed(), window(), true))
        ui::prompter().error(u"Não foi possível imprimir : "_s + TTESSFPR025::kCaption);
}

} // namespace techsheets
