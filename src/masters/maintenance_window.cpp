/*
 * Runs a table's maintenance window from its description. The constructor builds edits, legends,
 * grid and buttons and hangs the checks on the focus moves; FormActivate() reads the rights, opens
 * the datasets and enters the grid. Leaving the grid takes the current row into editing and leads
 * to the designation, and coming back saves it. insertFlag marks a new row being typed and
 * cancelFlag a return without saving; each entry to the grid clears both. Handlers stay silent
 * until EnableEvents() and again from FormClose() on.
 */
#include "masters/maintenance_window.h"
#include "ui/action_button.h"

#include "session/session.h"
#include "masters/designations.h"
#include "masters/lookup_keys.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/look.h"
#include "ui/navigator.h"
#include "ui/status_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace masters {

namespace {

// The grid's model with the column titles' alignment and highlight.
class GridModel : public data::DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // Runs parallel to the model's own columns: addGridColumn() appends to both, so one section
    // number serves for either.
    QList<GridColumn> titles;

    // Answers only the roles that the description changes for a title. The rest, among them the
    // title's text and the row headers, comes from the base model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section >= 0 && section < titles.size()) {
            const GridColumn &c = titles[section];
            if (role == Qt::TextAlignmentRole && c.centredTitle) return int(Qt::AlignCenter);
            if (role == Qt::FontRole && c.highlightedTitle) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::ForegroundRole && c.highlightedTitle) return QColor(0, 0, 128);
        }
        return DatasetModel::headerData(section, orientation, role);
    }
};

} // namespace

// m_dataset is taken from m_description, and m_save from m_dataset and m_state. Members are
// initialised in the order of their declaration, so the class must declare them in this order too.
MaintenanceWindow::MaintenanceWindow(const WindowDescription &description, WindowState &state, QWidget *parent)
    : ui::Dialog(parent), m_description(description), m_dataset(m_description.dataset()), m_state(state),
      m_save(m_dataset, QStringLiteral("CODIGO"), m_state.rememberedCode)
{
    // No handler runs while the window is being built.
    m_focus.setHandlersEnabled(false);
    setObjectName(m_description.objectName);
    setWindowTitle(m_description.caption);
    // Fixed single border with the system menu and the minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *fieldsPanel = new QFrame(this);
    fieldsPanel->setObjectName(QStringLiteral("PanelCampos"));
    fieldsPanel->setFrameShape(QFrame::StyledPanel);
    ui::paintBackground(fieldsPanel, ui::kWindowColour);
    auto *fieldsRow = new QHBoxLayout(fieldsPanel);
    m_fieldsLayout = new QGridLayout;
    m_fieldsLayout->setHorizontalSpacing(6);
    m_fieldsLayout->setVerticalSpacing(4);
    m_legendsLayout = new QVBoxLayout;
    m_legendsLayout->setAlignment(Qt::AlignTop);
    fieldsRow->addLayout(m_fieldsLayout);
    fieldsRow->addSpacing(12);
    fieldsRow->addLayout(m_legendsLayout);
    fieldsRow->addStretch(1);

    // Not bound to the dataset: during an insertion it holds the typed or proposed code until
    // Edit_CodigoExit() has accepted it. Otherwise Edit_Codigo1Change() fills it from the current
    // row.
    Edit_Codigo = new QLineEdit(fieldsPanel);
    Edit_Codigo->setObjectName(QStringLiteral("Edit_Codigo"));
    m_fieldsLayout->addWidget(makeCaption(m_description.codeCaption, Edit_Codigo), 0, 0);
    m_fieldsLayout->addWidget(Edit_Codigo, 0, 1, Qt::AlignLeft);
    Edit_Codigo->setFixedWidth(m_description.code.integer ? 80 : 110);
    if (m_description.code.typed) {
        m_tabOrder << Edit_Codigo;
    } else {
        // The code is always the last + 1: nobody types it.
        Edit_Codigo->setReadOnly(true);
        Edit_Codigo->setFocusPolicy(Qt::NoFocus);
    }

    Edit_Codigo1 = new ui::DbEdit(fieldsPanel);
    Edit_Codigo1->setObjectName(QStringLiteral("Edit_Codigo1"));
    Edit_Codigo1->bind(&m_dataset, QStringLiteral("CODIGO"));
    Edit_Codigo1->setReadOnly(true);
    Edit_Codigo1->setFocusPolicy(Qt::NoFocus);
    Edit_Codigo1->hide();

    // Added before the described fields, so that it comes right after the code in the Tab order
    // and a first field marked sameLine has a line to join.
    Edit_Designacao = addField({.name = m_description.designationName,
                                .column = m_description.designationColumn,
                                .caption = m_description.designationCaption,
                                .hint = m_description.designationHint});
    Edit_Designacao->setMinimumWidth(m_description.designationWidth);
    for (const FieldDescription &field : m_description.fields) {
        ui::DbEdit *e = addField(field);
        const bool smallInteger = smallIntegerColumn(m_description.table, field.column);
        // A column of small integers gets a check even without a rule of its own, since
        // ruleCheck() tests the column's limits first.
        if (smallInteger || !std::holds_alternative<std::monostate>(field.rule))
            addCheck(e, ruleCheck(e, field.rule, smallInteger));
        if (const auto *exists = std::get_if<MustExist>(&field.rule)) addReference(e, *exists);
        // One copy serves all fields with a Unique rule. It lets usedByAnotherRow() compare with
        // the stored rows and not with the row being edited.
        if (std::holds_alternative<Unique>(field.rule) && !m_checkCopy)
            m_checkCopy = std::make_unique<data::Dataset>(m_dataset.connectionName());
    }
    // After the fields, because addLegend() finds its field by name among those already added.
    for (const LegendDescription &legend : m_description.legends)
        addLegend(legend);

    BotNavig = new ui::Navigator(this);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    BotNavig->setDataset(&m_dataset);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_gridModel = new GridModel(&m_dataset, DBGrid1);
    DBGrid1->setModel(m_gridModel);
    DBGrid1->setMinimumHeight(260);
    if (m_description.gridSelectsCells) DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (const GridColumn &column : m_description.grid)
        addGridColumn(column);
    // The field after the code, and the designation where that field is another.
    DBGrid1->addExportAndFind(
        {QStringLiteral("CODIGO"), m_description.designationColumn, QStringLiteral("DESIGNACAO")});

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    BotInserir = addButton(QStringLiteral("BotInserir"), QStringLiteral("&Inserir"), QStringLiteral("Inserir"));
    BotCancelar = addButton(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"));
    BotDelete = addButton(QStringLiteral("BotDelete"), QStringLiteral("&Eliminar"), QStringLiteral("Eliminar"));
    BotPrint = addButton(m_description.print.button, QStringLiteral("Im&primir"), QStringLiteral("Imprimir"));
    BitTerminar = addButton(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"), QStringLiteral("Terminar"));
    for (QToolButton *b : {BotInserir, BotCancelar, BotDelete, BotPrint}) {
        buttons->addWidget(b);
        b->hide(); // shown by the rights
    }
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);
    if (!m_description.departures.withTerminar) BitTerminar->hide();
    connect(BotInserir, &QToolButton::clicked, this, [this] { BotInserirClick(); });
    connect(BotCancelar, &QToolButton::clicked, this, [this] { BotCancelarClick(); });
    connect(BotDelete, &QToolButton::clicked, this, [this] { BotDeleteClick(); });
    connect(BotPrint, &QToolButton::clicked, this, [this] { BotPrintClick(); });
    connect(BitTerminar, &QToolButton::clicked, this, [this] { BitTerminarClick(); });

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    if (!m_description.departures.footerPanel) StatusBar->panel(1)->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(fieldsPanel);
    left->addWidget(BotNavig, 0, Qt::AlignLeft);
    left->addWidget(DBGrid1, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar);

    m_focus.onEnter(DBGrid1, [this] { DbGrid1Enter(); });
    m_focus.onExit(DBGrid1, [this](ui::FocusMove &m) { DbGrid1Exit(m); });
    m_focus.onEnter(Edit_Codigo, [this] { fieldEnter(Edit_Codigo); });
    // The leave step comes first, so that the caption and hint are reset whatever the check does.
    // A refused move keeps the focus here without a new entry, so the enter step is run by hand to
    // light them again.
    m_focus.onExit(Edit_Codigo, [this](ui::FocusMove &m) {
        fieldLeave(Edit_Codigo);
        Edit_CodigoExit(m);
        if (m.refused()) fieldEnter(Edit_Codigo);
    });
    addCheck(Edit_Designacao, [this](ui::FocusMove &m) { Edit_DesignacaoExit(m); });

    // Opening and closing the datasets also sends these signals. They count only between
    // EnableEvents() and DisableEvents().
    auto record = [this] {
        if (m_eventsEnabled) recordChanged();
    };
    connect(&m_dataset, &data::Dataset::currentRowChanged, this, record);
    connect(&m_dataset, &data::Dataset::reset, this, record);
    connect(&m_dataset, &data::Dataset::stateChanged, this, record);
    // Typing in other fields changes neither the code shown nor the row, so only the code of the
    // current row is followed.
    connect(&m_dataset, &data::Dataset::valueChanged, this, [this, record](int row, int field) {
        if (row == m_dataset.currentRow() && field == m_dataset.fieldIndex(QStringLiteral("CODIGO"))) record();
    });

    lifeCycle().onShown([this] { layOutFirstShow(); });
    // Both signals lead to the same step; FormActivate() itself tells a first activation from a
    // return to the window.
    lifeCycle().onActivated([this] { FormActivate(); });
    lifeCycle().onReactivated([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

// Closes while the members of this class still exist. A derived window whose own members take part
// in the closing must close in its own destructor, as those are gone by now.
MaintenanceWindow::~MaintenanceWindow()
{
    lifeCycle().ensureClosed();
}

QLabel *MaintenanceWindow::makeCaption(const QString &text, QWidget *buddy)
{
    QLabel *label = ui::makeCaption(text, m_labelCount++, buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fieldInfo[buddy].label = label;
    return label;
}

// Creates the edit, places it and enters it in the maps that the focus steps, legends and lookups
// use. A field starts a line of its own unless it is marked sameLine and there is a line before
// it.
ui::DbEdit *MaintenanceWindow::addField(const FieldDescription &field)
{
    QWidget *panel = Edit_Codigo->parentWidget();
    auto *edit = new ui::DbEdit(panel);
    edit->setObjectName(field.name);
    edit->bind(&m_dataset, field.column);
    edit->setUpperCase(field.upperCase);
    edit->setDisplayFormat(field.format);
    if (field.width > 0) edit->setFixedWidth(field.width);
    QLabel *caption = nullptr;
    if (field.sameLine && m_lastLine) {
        // Beside the field before: its caption, if any, in the line; the line's caption is the
        // one highlighted.
        if (!field.caption.isEmpty()) {
            m_lastLine->insertWidget(m_lastLine->count() - 1, makeCaption(field.caption, edit));
            m_fieldInfo[edit].label = m_lastLineCaption;
        }
        // Each line ends in a stretch, so new widgets go in at count() - 1, just before it: with
        // one edit and the stretch the count is 2 and the next widget takes position 1.
        m_lastLine->insertWidget(m_lastLine->count() - 1, edit);
        caption = field.caption.isEmpty() ? nullptr : m_lastLineCaption;
    } else {
        const int row = m_fieldsLayout->rowCount();
        caption = makeCaption(field.caption, edit);
        m_fieldsLayout->addWidget(caption, row, 0);
        m_lastLine = new QHBoxLayout;
        m_lastLine->setSpacing(6);
        m_lastLine->addWidget(edit);
        m_lastLine->addStretch(1);
        m_fieldsLayout->addLayout(m_lastLine, row, 1);
        m_lastLineCaption = caption;
    }
    if (!field.suffix.isEmpty()) m_lastLine->insertWidget(m_lastLine->count() - 1, new QLabel(field.suffix, panel));
    m_lines.insert(edit, m_lastLine);
    // Overwrites the label that makeCaption() entered for this edit. A highlighted field lights
    // the caption that opens its line; the others get null, and so does a field that joins a line
    // without a caption of its own.
    m_fieldInfo[edit].label = field.highlighted ? caption : nullptr;
    m_fieldInfo[edit].caption = caption;
    m_fieldInfo[edit].hint = field.hint;
    m_edits.insert(field.name, edit);
    // Kept for Edit_CodigoExit(), which writes these values once the code of a new row is
    // accepted.
    if (!field.newRowValue.isEmpty()) m_newRowValues << std::pair{field.column, field.newRowValue};
    // Only fields that can be typed in join m_tabOrder, which layOutFirstShow() chains in the
    // order they were added.
    if (field.disabled) {
        edit->setEnabled(false);
    } else if (field.readOnly) {
        // Computed: shown, never typed, passed over by Tab.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
    } else {
        m_tabOrder << edit;
    }
    m_focus.onEnter(edit, [this, edit] { fieldEnter(edit); });
    m_focus.onExit(edit, [this, edit](ui::FocusMove &) { fieldLeave(edit); });
    return edit;
}

void MaintenanceWindow::addLegend(const LegendDescription &legend)
{
    auto *panel = new QFrame(Edit_Codigo->parentWidget());
    panel->setObjectName(legend.name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    ui::paintBackground(panel, ui::kLegendColour);
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(1);
    if (!legend.title.isEmpty()) {
        auto *heading = new QLabel(legend.title, panel);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        layout->addWidget(heading);
    }
    for (const QString &line : legend.lines)
        layout->addWidget(new QLabel(line, panel));
    // Shown by fieldEnter() while its field has the focus and hidden again by fieldLeave().
    panel->hide();
    m_legendsLayout->addWidget(panel);
    ui::DbEdit *field = edit(legend.field);
    if (!field) qWarning("%s: the legend %s names no field", qPrintable(objectName()), qPrintable(legend.name));
    m_fieldInfo[field].legend = panel;
    m_legends.insert(legend.name, panel);
    if (legend.hiddenByActions) m_actionLegends << panel;
}

void MaintenanceWindow::addGridColumn(const GridColumn &column)
{
    m_gridModel->addColumn(column.field, column.title, column.format, column.alignment);
    // The cast holds because the constructor gives m_gridModel no other type than GridModel.
    static_cast<GridModel *>(m_gridModel)->titles << column;
}

// Wraps a check with the steps it needs around it: the leave step before, nothing more while a row
// is being cancelled, and the enter step again after a refusal. Without the cancelling test a row
// with a wrong value could not be given up, since the check would hold the focus in the field.
void MaintenanceWindow::addCheck(QWidget *field, std::function<void(ui::FocusMove &)> check)
{
    const bool always = field == Edit_Designacao; // the designation check decides about the flag itself
    m_focus.onExit(field, [this, field, check = std::move(check), always](ui::FocusMove &m) {
        fieldLeave(field);
        if (!always && cancelling()) return;
        check(m);
        if (m.refused()) fieldEnter(field);
    });
}

// Windows without the cancel flag never count as cancelling, so their checks run on each exit.
bool MaintenanceWindow::cancelling() const
{
    return m_state.cancelFlag == 1 && !m_description.departures.withoutCancelFlag;
}

std::function<void(ui::FocusMove &)> MaintenanceWindow::ruleCheck(ui::DbEdit *edit, const FieldRule &rule,
                                                                  bool smallInteger)
{
    // One overload for each kind of rule, picked by std::visit. A new kind in the variant does not
    // compile until it has its own here; monostate stands for no rule.
    struct Check {
        MaintenanceWindow *window;
        ui::DbEdit *edit;
        ui::FocusMove &move;
        void operator()(std::monostate) const {}
        void operator()(const InRange &r) const
        {
            window->checkRange(move, edit->field(), r.low, r.high, r.message, r.emptyMessage);
        }
        void operator()(const OneOf &r) const
        {
            if (!r.letters.contains(edit->text())) window->refuse(move, r.message);
        }
        void operator()(const MustExist &r) const { window->checkReference(move, edit, r); }
        void operator()(const Unique &r) const
        {
            if (window->usedByAnotherRow(edit->field())) window->refuse(move, r.message);
        }
        void operator()(const SpecialCheck &check) const { check(*window, move); }
    };
    // The rule is copied into the handler, which runs long after this function has returned.
    return [this, edit, rule, smallInteger](ui::FocusMove &m) {
        // A number the column cannot hold is refused first, whatever the field's own rule.
        if (smallInteger && !fitsSmallInteger(currentValue(edit->field()))) {
            ui::prompter().beep();
            ui::prompter().error(smallIntegerRangeMessage(edit->text(), edit->caption()));
            m.stay();
            return;
        }
        std::visit(Check{this, edit, m}, rule);
    };
}

// The range of a 16-bit column: 32767 passes and 32768 does not. Null passes too, because whether
// a field may stay empty is for its own rule to say.
bool MaintenanceWindow::fitsSmallInteger(const QVariant &value)
{
    return value.isNull() || (value.toLongLong() >= -32768 && value.toLongLong() <= 32767);
}

// Lists the dataset among those opened and closed with the window, and adds the designation label
// and the search by Insert where the rule names them. It must directly follow the addField() of
// its edit, since the label goes into m_lastLine.
void MaintenanceWindow::addReference(ui::DbEdit *edit, const MustExist &rule)
{
    m_referenced << rule.referenced;
    if (!rule.label.isEmpty()) {
        auto *label = new QLabel(edit->parentWidget());
        label->setObjectName(rule.label);
        label->setMinimumWidth(220);
        m_lastLine->insertWidget(m_lastLine->count() - 1, label);
        m_designations << Reference{edit, label, rule};
    }
    if (rule.lookup.isEmpty()) return;
    addLookup(edit, QStringLiteral("Procurar"), QKeySequence(Qt::Key_Insert), [this, edit, rule] {
        data::Dataset &referenced = rule.referenced();
        // A closed dataset or a search given up leaves the field as it was.
        if (!referenced.isOpen() || !ui::prompter().lookup(referenced, rule.lookup)) return;
        const QVariant code = referenced.value(QStringLiteral("CODIGO"));
        // The limit is the first code not accepted: with a limit of 100, 99 is taken and 100 is
        // ignored without a message. A limit of 0 means none.
        if (code.isNull() || (rule.limit > 0 && code.toLongLong() >= rule.limit)) return;
        // A row that is only being browsed has to be put into editing before a value can be
        // written. The columns under copied are not written here but by checkReference(), when the
        // field is left.
        if (m_dataset.state() == data::Dataset::State::Browse) m_dataset.edit();
        m_dataset.setValue(edit->field(), code);
        showDesignation(edit);
    });
}

// Tests in order for an empty code, one at or above the limit and one that does not exist, each
// with its own message. Only a code that is found gets a designation and fills the copied columns.
void MaintenanceWindow::checkReference(ui::FocusMove &move, ui::DbEdit *edit, const MustExist &rule)
{
    // Emptied first, so that a refused code does not stand beside the name of the former one.
    if (QLabel *label = designationLabel(edit)) label->clear();
    const QVariant code = currentValue(edit->field());
    if (code.isNull() || code.toString().trimmed().isEmpty() || (rule.zeroIsEmpty && code.toLongLong() == 0)) {
        refuse(move, rule.emptyMessage.isEmpty() ? rule.message : rule.emptyMessage);
        return;
    }
    if (rule.limit > 0 && code.toLongLong() >= rule.limit) {
        refuse(move, rule.limitMessage);
        return;
    }
    data::Dataset &referenced = rule.referenced();
    // A successful search also makes the found row current in the referenced dataset; the name and
    // the copied columns are read from that row.
    if (!readCode(referenced, code)) {
        refuse(move, rule.message);
        return;
    }
    if (QLabel *label = designationLabel(edit)) label->setText(referenced.value(rule.nameField).toString());
    for (const QString &field : rule.copied)
        m_dataset.setValue(field, referenced.value(field));
}

QLabel *MaintenanceWindow::designationLabel(const QWidget *field) const
{
    for (const Reference &r : m_designations)
        if (r.edit == field) return r.label;
    return nullptr;
}

void MaintenanceWindow::showDesignation(ui::DbEdit *edit)
{
    for (const Reference &r : m_designations) {
        if (r.edit != edit) continue;
        const Designation name{.dataset = r.rule.referenced, .nameField = r.rule.nameField};
        name.show(r.label, currentValue(edit->field()));
    }
}

void MaintenanceWindow::clearDesignations()
{
    for (const Reference &r : m_designations)
        r.label->clear();
}

// Compares the trimmed value with the stored rows. The row's own stored value is told apart by its
// code: editing row 7, a match in row 7 does not count, a match in row 9 does. Empty values may
// repeat, and nothing is found while the copy is closed.
bool MaintenanceWindow::usedByAnotherRow(const QString &field) const
{
    const QString value = currentValue(field).toString().trimmed();
    if (value.isEmpty() || !m_checkCopy || !m_checkCopy->isOpen()) return false;
    const QVariant code = currentValue(QStringLiteral("CODIGO"));
    for (int r = 0; r < m_checkCopy->rowCount(); ++r) {
        if (m_checkCopy->value(r, field).toString().trimmed() != value) continue;
        if (m_checkCopy->value(r, QStringLiteral("CODIGO")).toString() != code.toString()) return true;
    }
    return false;
}

void MaintenanceWindow::addLookup(QLineEdit *edit, const QString &text, const QKeySequence &key,
                                  std::function<void()> handler)
{
    LookupKeys &keys = LookupKeys::of(edit);
    // Ties the keys to the window's event switch, so a search cannot start while the window is
    // being built or closed.
    keys.setEnabledCheck([this] { return m_eventsEnabled; });
    keys.add(text, key, std::move(handler));
}

QToolButton *MaintenanceWindow::addButton(const QString &name, const QString &text, const QString &hint)
{
    QToolButton *b = ui::actionButton(this, name, text, hint);
    b->setStatusTip(hint);
    b->setMinimumWidth(96);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

// --- Field enter and leave ---

void MaintenanceWindow::fieldEnter(QWidget *field)
{
    // value() gives an empty entry for a widget that is not in the map and, unlike operator[],
    // does not add it.
    const FieldInfo info = m_fieldInfo.value(field);
    if (info.label && m_description.departures.highlightsCaptions) ui::highlightCaption(info.label, true);
    if (info.legend) info.legend->show();
    if (!info.hint.isEmpty()) setHint(info.hint);
}

void MaintenanceWindow::fieldLeave(QWidget *field)
{
    const FieldInfo info = m_fieldInfo.value(field);
    if (info.label) ui::highlightCaption(info.label, false);
    if (info.legend) info.legend->hide();
    setHint({});
}

void MaintenanceWindow::setHint(const QString &text)
{
    StatusBar->setPanelText(0, text);
}

void MaintenanceWindow::hideLegends()
{
    for (QFrame *legend : m_actionLegends)
        legend->hide();
}

// --- Activation, rights, events ---

void MaintenanceWindow::layOutFirstShow()
{
    // The grid ends the chain, so Tab from the last field enters it, and its entry step saves the
    // row.
    m_tabOrder << DBGrid1;
    for (int i = 0; i + 1 < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder[i], m_tabOrder[i + 1]);
    // Room for the widest legend, so that showing one moves nothing.
    int legendWidth = 0, legendHeight = 0;
    for (QWidget *w : m_fieldInfo.keys()) {
        if (QWidget *legend = m_fieldInfo[w].legend) {
            legendWidth = std::max(legendWidth, legend->sizeHint().width());
            legendHeight = std::max(legendHeight, legend->sizeHint().height());
        }
    }
    if (legendWidth > 0) {
        QWidget *panel = Edit_Codigo->parentWidget();
        // An invisible widget without height holds the column open: with legends 150 and 200 wide
        // it reserves 200.
        auto *spacer = new QWidget(panel);
        spacer->setFixedSize(legendWidth, 0);
        m_legendsLayout->addWidget(spacer);
        // A legend taller than the fields would push the grid down within the fixed window.
        const QMargins margins = panel->layout()->contentsMargins();
        panel->setMinimumHeight(
            std::max(panel->sizeHint().height(), legendHeight + margins.top() + margins.bottom()));
    }
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Room for every column, so that no title is cut by a horizontal scroll.
    DBGrid1->setMinimumWidth(fitGridColumns());
    // Set after all minimum sizes above, as the size hint depends on them. The window is at least
    // 720 wide and from here on cannot be resized by the user.
    setFixedSize(sizeHint().expandedTo(QSize(720, 0)));
    if (const QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // The control Qt focuses when the window becomes active.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Fits the columns to their contents and returns the width that the grid needs to show them all.
// With a frame of 1, a scroll bar of 16, no row header and columns of 80, 260 and 100 that is 2 +
// 16 + 440 = 458.
int MaintenanceWindow::fitGridColumns()
{
    DBGrid1->resizeColumnsToContents();
    const int designation = [this] {
        for (int c = 0; c < m_gridModel->columnCount(); ++c)
            if (m_gridModel->columns().value(c).field == u"DESIGNACAO") return c;
        return -1;
    }();
    // The designation gets at least 260, however short its texts are.
    if (designation >= 0) DBGrid1->setColumnWidth(designation, std::max(DBGrid1->columnWidth(designation), 260));
    int columns = 2 * DBGrid1->frameWidth() + DBGrid1->verticalScrollBar()->sizeHint().width();
    if (DBGrid1->verticalHeader()->isVisible()) columns += DBGrid1->verticalHeader()->width();
    for (int c = 0; c < m_gridModel->columnCount(); ++c)
        columns += DBGrid1->columnWidth(c);
    return columns;
}

void MaintenanceWindow::fitGridToRows()
{
    // Done once, and only with rows to measure. If the dataset could not be opened, the mark stays
    // unset and a later activation tries again.
    if (m_gridFittedToRows || !m_dataset.isOpen()) return;
    m_gridFittedToRows = true;
    // The first layout only knew the titles: the rows may be wider ("54,..." for a price).
    int missing = fitGridColumns() - DBGrid1->width();
    if (missing <= 0) return;
    // Widens no further than the screen: a window of 1200 on a screen of 1280 that lacks 150 gets
    // 80. The result can be zero or negative when the window already fills the screen, hence the
    // test below.
    if (const QScreen *screen = this->screen())
        missing = std::min(missing, screen->availableGeometry().width() - width());
    if (missing > 0) setFixedWidth(width() + missing);
}

// Footer, rights and buttons are refreshed on each activation. The rest, opening the datasets and
// entering the grid, is skipped when the window sets up only once or a row is being edited.
void MaintenanceWindow::FormActivate()
{
    if (m_description.departures.footerPanel) StatusBar->setPanelText(1, session::current().footerMark);
    ReadAcessosUtil();
    DisableAcessosBotoes();
    const Departures &departures = m_description.departures;
    // The counter is raised only for windows with this departure: it is 0 on the first activation,
    // which goes on, and above 0 on later ones, which stop here. FormClose() resets it for the
    // next showing.
    if (departures.setUpOnFirstActivationOnly && m_activations++ > 0) return;
    // A row being typed in stays as it is when the window comes back from another window:
    // resetting the flags here would skip its checks and save it unchecked on a later entry.
    if (m_dataset.isOpen() && m_dataset.state() != data::Dataset::State::Browse) return;
    // Decides whether the grid entry at the end of this function saves: with 1 it only shows the
    // rows.
    m_state.cancelFlag = departures.activationSaves ? 0 : 1;
    m_state.insertFlag = 0;
    try {
        openDatasets();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Needs the opened rows, whose contents may be wider than the titles.
    fitGridToRows();
    // Enabled after the opening, so that on a first activation the signals of the datasets do not
    // run the handlers. The row they would have shown is then taken over by the explicit call that
    // follows.
    EnableEvents();
    recordChanged();
    enterGrid();
}

void MaintenanceWindow::ReadAcessosUtil()
{
    m_rights = session::readWindowRights(m_description.chapter, m_description.program, m_description.baseModule);
}

void MaintenanceWindow::DisableAcessosBotoes()
{
    const bool inserts = session::granted(m_rights.INSERIR);
    BotInserir->setVisible(inserts);
    BotCancelar->setVisible(inserts);
    if (session::granted(m_rights.ELIMINAR)) BotDelete->setVisible(true);
    if (session::granted(m_rights.IMPRIMIR)) BotPrint->setVisible(true);
    BitTerminar->setVisible(m_description.departures.withTerminar);
}

// Two switches that belong together: m_eventsEnabled covers the dataset's signals and the search
// keys, and m_focus the enter and exit steps with their checks.
void MaintenanceWindow::EnableEvents()
{
    m_eventsEnabled = true;
    m_focus.setHandlersEnabled(true);
}

void MaintenanceWindow::DisableEvents()
{
    m_eventsEnabled = false;
    m_focus.setHandlersEnabled(false);
}

void MaintenanceWindow::openDatasets()
{
    // A dataset that is already open keeps its rows and its current position.
    if (!m_dataset.isOpen()) m_dataset.open();
    for (const auto &referenced : m_referenced)
        if (!referenced().isOpen()) referenced().open();
    // After the main dataset, whose query the copy takes over.
    reloadCheckCopy();
}

// The datasets may be in use by another window as well, and one that goes on using them has to
// open them again, as TTESSF003 does with the groups.
void MaintenanceWindow::closeDatasets()
{
    m_dataset.close();
    for (const auto &referenced : m_referenced)
        referenced().close();
    if (m_checkCopy) m_checkCopy->close();
}

// Reads the table again with the current query of the main dataset. The copy sees only what is
// stored, so this belongs after a save or a deletion has been applied.
void MaintenanceWindow::reloadCheckCopy()
{
    if (!m_checkCopy) return;
    try {
        m_checkCopy->close();
        m_checkCopy->setSql(m_dataset.sql());
        m_checkCopy->open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

// --- Grid entry and exit ---

void MaintenanceWindow::enterGrid()
{
    // A grid that has the focus already gets no new focus entry, so its entry step is called
    // directly.
    if (DBGrid1->hasFocus())
        DbGrid1Enter();
    else
        m_focus.moveFocus(DBGrid1);
}

// Cancelar is left out on purpose of this list: it stays usable while a row is being edited, when
// the others are disabled.
void MaintenanceWindow::setBrowseButtonsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BotNavig, BotInserir, BotDelete, BotPrint, BitTerminar})
        w->setEnabled(enabled);
}

// Ends the editing of a row. The flags are read for the saving before they are cleared, and
// recordChanged() comes last because it does nothing while insertFlag is set.
void MaintenanceWindow::DbGrid1Enter()
{
    setBrowseButtonsEnabled(true);
    const bool save = m_state.cancelFlag == 0 || m_description.departures.withoutCancelFlag;
    m_save.returnToGrid(save);
    // Only a save can have changed the stored values that the copy holds.
    if (save && m_dataset.isOpen()) reloadCheckCopy();
    m_state.insertFlag = 0;
    m_state.cancelFlag = 0;
    recordChanged();
}

void MaintenanceWindow::DbGrid1Exit(ui::FocusMove &move)
{
    setBrowseButtonsEnabled(false);
    // Inserir has already chosen where the focus goes, and its new row must not be taken for an
    // existing one to edit.
    if (m_state.insertFlag == 1) return;
    // An empty table has no row to edit: a new row starts only with Inserir, which checks its code.
    m_save.takeCurrentRow();
    // Whatever field was clicked, editing starts at the designation.
    move.redirect(Edit_Designacao);
}

// --- Buttons ---

void MaintenanceWindow::cancelRow()
{
    if (!m_dataset.isOpen()) return;
    {
        // While a new row is taken out, the dataset still reports the insert state: a grid that
        // followed the removal would move the dataset and so post the row it is dropping.
        const QSignalBlocker block(DBGrid1->selectionModel());
        m_dataset.cancel();
    }
    // The grid missed the signals blocked above, so its current cell is set by hand to the
    // dataset's row. An empty table has no row to select.
    if (m_dataset.currentRow() >= 0) {
        const auto whole = m_description.gridSelectsCells ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows;
        // Without a current cell the column is -1; the first column is used then.
        const int column = std::max(DBGrid1->currentIndex().column(), 0);
        DBGrid1->selectionModel()->setCurrentIndex(m_gridModel->index(m_dataset.currentRow(), column),
                                                   QItemSelectionModel::ClearAndSelect | whole);
    }
}

void MaintenanceWindow::BotInserirClick()
{
    if (!m_dataset.isOpen()) return;
    hideLegends();
    clearDesignations();
    // Set before the dataset moves: from here on Edit_Codigo1Change() leaves the code field alone,
    // and the grid's exit step lets the focus go to the code.
    m_state.insertFlag = 1;
    m_dataset.last();
    if (m_description.code.proposed && m_description.code.integer) {
        // The dataset is in code order, so the last row has the highest code; the maximum also
        // covers rows still waiting in the cache.
        qlonglong highest = 0;
        // Codes 1, 2 and 7 propose 8, an empty table 1. Runs before append(), so the new row is
        // not among those counted.
        for (int r = 0; r < m_dataset.rowCount(); ++r)
            highest = std::max(highest, m_dataset.value(r, QStringLiteral("CODIGO")).toLongLong());
        Edit_Codigo->setText(QString::number(highest + 1));
    }
    m_dataset.append();
    if (m_description.code.typed) {
        // A typed code is checked when the user leaves the field, by the exit step of Edit_Codigo.
        m_focus.moveFocus(Edit_Codigo);
        return;
    }
    // The proposed code is checked at once; a refused one leaves no new row.
    ui::FocusMove move(Edit_Codigo, Edit_Designacao, Qt::OtherFocusReason);
    Edit_CodigoExit(move);
    // The flag is cleared first, so that recordChanged() can show the code of the row that is
    // current after the cancelling.
    if (move.refused()) {
        m_state.insertFlag = 0;
        cancelRow();
        recordChanged();
        return;
    }
    // A duplicate code ends at the grid, with the new row already taken out by Edit_CodigoExit().
    // enterGrid() runs the entry step even if the focus never left the grid.
    if (move.to() == DBGrid1)
        enterGrid();
    else
        m_focus.moveFocus(move.to());
}

void MaintenanceWindow::BotCancelarClick()
{
    hideLegends();
    m_state.insertFlag = 0;
    // Set before the focus moves: it makes the exit check of the field being left pass and keeps
    // the grid's entry step from saving.
    m_state.cancelFlag = 1;
    cancelRow();
    // Pressed while browsing, the grid has the focus already: its entry step still runs, so the
    // cancel flag does not outlast this press (edits made next would otherwise not be saved).
    enterGrid();
}

void MaintenanceWindow::BotDeleteClick()
{
    hideLegends();
    if (!m_dataset.isOpen() || m_dataset.isEmpty()) return;
    if (!ui::prompter().confirm(m_description.deleteQuestion)) return;
    // A refused deletion stays cached.
    m_dataset.remove();
    m_save.applyAndReload();
    // Once the deletion is stored, the values of that row no longer count as used.
    reloadCheckCopy();
}

void MaintenanceWindow::showPrintDialog()
{
    if (m_description.print.show) m_description.print.show(this);
}

// Printing with an order lets the dialog change the query of the very dataset this window shows.
// Afterwards it is read again in full, for the machines with "Select * From MAQUINAS Order By
// CODIGO", which also drops a range chosen in the dialog.
void MaintenanceWindow::BotPrintClick()
{
    hideLegends();
    showPrintDialog();
    // A dialog without order prints the rows as the window loaded them.
    if (!m_description.print.withOrder) return;
    // The dialog may have reordered the dataset: back to code order.
    try {
        m_dataset.close();
        m_dataset.setSql(QStringLiteral("Select * From %1 Order By CODIGO").arg(m_description.table));
        m_dataset.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

// --- Code and designation ---

QString MaintenanceWindow::currentCodeText() const
{
    if (!m_dataset.isOpen() || m_dataset.currentRow() < 0) return {};
    const QVariant code = m_dataset.value(QStringLiteral("CODIGO"));
    // Without this test an integer code that is null would be shown as 0.
    if (code.isNull()) return {};
    return m_description.code.integer ? QString::number(code.toLongLong()) : code.toString();
}

void MaintenanceWindow::recordChanged()
{
    Edit_Codigo1Change();
}

void MaintenanceWindow::Edit_Codigo1Change()
{
    // During an insertion the field holds the new code being typed, which must not be overwritten
    // by the row's.
    if (m_state.insertFlag != 0) return;
    Edit_Codigo->setText(currentCodeText());
    // The row under the cursor becomes the one that the grid looks for on its next entry.
    if (m_description.departures.remembersCurrentRow && m_dataset.isOpen() && m_dataset.currentRow() >= 0)
        m_save.remember(m_dataset.value(QStringLiteral("CODIGO")));
    for (const Reference &r : m_designations)
        showDesignation(r.edit);
}

// Turns the typed text into the value to store. Text codes are cut to their length and succeed
// whatever they contain; for integer codes " 12 " gives 12, while "1a" sets ok to false and
// returns a null.
QVariant MaintenanceWindow::codeValue(const QString &text, bool *ok) const
{
    if (!m_description.code.integer) {
        *ok = true;
        return text.left(m_description.code.textLength);
    }
    const qlonglong n = data::locale().toLongLong(text.trimmed(), ok);
    return *ok ? QVariant(n) : QVariant();
}

int MaintenanceWindow::duplicateRow(const QVariant &code) const
{
    const bool inserting = m_dataset.state() == data::Dataset::State::Insert;
    for (int r = 0; r < m_dataset.rowCount(); ++r) {
        // The new row itself holds the code once it has been accepted.
        if (inserting && r == m_dataset.currentRow()) continue;
        const QVariant v = m_dataset.value(r, QStringLiteral("CODIGO"));
        // Integer codes are compared as numbers, with null kept apart from 0. Text codes must
        // match exactly, including upper and lower case.
        if (m_description.code.integer ? (!v.isNull() && v.toLongLong() == code.toLongLong())
                                       : v.toString() == code.toString())
            return r;
    }
    return -1;
}

// Accepts the code of a new row: it must be given, convertible, in range, unused and small enough
// for the column, in that order. Only then is anything written to the row. It can run again if the
// user returns to the code before entering the grid, and it then writes the new-row values once
// more.
void MaintenanceWindow::Edit_CodigoExit(ui::FocusMove &move)
{
    // Outside an insertion the field only shows the current row's code, so there is nothing to
    // check.
    if (m_state.insertFlag == 0) return;
    const QString text = Edit_Codigo->text();
    if (text.isEmpty()) {
        refuse(move);
        return;
    }
    bool ok = false;
    const QVariant code = codeValue(text, &ok);
    if (!ok) {
        // Not a whole number; nothing changes.
        ui::prompter().error(data::conversionMessage(text, data::FieldType::Integer, ui::fieldCaption(Edit_Codigo)));
        move.stay();
        return;
    }
    // Remembered before the tests, because after a duplicate the grid looks for exactly this code.
    m_save.remember(code);
    const CodeRules &rules = m_description.code;
    if (rules.integer && rules.rangeChecked &&
        (code.toLongLong() < rules.minimum || code.toLongLong() > rules.maximum)) {
        refuse(move, rules.invalidMessage);
        return;
    }
    if (duplicateRow(code) >= 0) {
        ui::prompter().beep();
        ui::prompter().message(rules.duplicateMessage);
        // The grid's entry step finds the remembered code and shows the row that has it.
        cancelRow();
        move.redirect(DBGrid1);
        return;
    }
    // With a maximum of 99999 the code 40000 passes the range test above, but a 16-bit column
    // holds no more than 32767.
    if (rules.integer && smallIntegerColumn(m_description.table, QStringLiteral("CODIGO")) && !fitsSmallInteger(code)) {
        // The number passes the code check but not the column: nothing is written.
        ui::prompter().beep();
        ui::prompter().error(smallIntegerRangeMessage(text, ui::fieldCaption(Edit_Codigo)));
        move.stay();
        return;
    }
    // A row begun by Inserir is used as it is; a second one is not added.
    if (m_dataset.state() != data::Dataset::State::Insert) m_dataset.append();
    m_dataset.setValue(QStringLiteral("CODIGO"), code);
    for (const auto &[field, value] : m_newRowValues)
        m_dataset.setValue(field, value);
    newRowDefaults();
    // The designation comes next even if another field was clicked.
    move.redirect(Edit_Designacao);
}

void MaintenanceWindow::Edit_DesignacaoExit(ui::FocusMove &move)
{
    if (!m_description.designationRequired) return;
    // This check decides for itself because addCheck() runs it even while a row is being
    // cancelled, which some windows ask for.
    if (cancelling() && !m_description.departures.designationCheckedWhileCancelling) return;
    // No row is being edited (one cancelled on the way out by Cancelar, an empty table): nothing
    // to check.
    if (m_dataset.state() == data::Dataset::State::Browse) return;
    if (Edit_Designacao->text().trimmed().isEmpty()) refuse(move, QStringLiteral("Designação Inválida !!!"));
}

// --- Check helpers ---

void MaintenanceWindow::refuse(ui::FocusMove &move, const QString &message)
{
    // Without a message, as for an empty code, the beep alone tells the user. The focus stays in
    // the field in either case.
    ui::prompter().beep();
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

// Both bounds belong to the range: with 1 and 5, the values 1 and 5 pass while 0 and 6 are
// refused. An empty field has a message of its own.
bool MaintenanceWindow::checkRange(ui::FocusMove &move, const QString &field, double low, double high,
                                   const QString &outOfRange, const QString &empty)
{
    const QVariant v = currentValue(field);
    if (v.isNull()) {
        refuse(move, empty);
        return false;
    }
    const double n = v.toDouble();
    if (n < low || n > high) {
        refuse(move, outOfRange);
        return false;
    }
    return true;
}

// A null stands for a closed dataset, a missing row and an empty column alike, so the checks treat
// all three as empty.
QVariant MaintenanceWindow::currentValue(const QString &field) const
{
    return m_dataset.isOpen() && m_dataset.currentRow() >= 0 ? m_dataset.value(field) : QVariant();
}

// Finding the code moves the referenced dataset to its row, which callers then read. A closed
// dataset or a null code counts as not found.
bool MaintenanceWindow::readCode(data::Dataset &referenced, const QVariant &code)
{
    return referenced.isOpen() && !code.isNull() && referenced.locate(QStringLiteral("CODIGO"), {code});
}

// --- Keys and closing ---

void MaintenanceWindow::keyPressEvent(QKeyEvent *e)
{
    // The window closes by Terminar or its system menu only, not by Escape.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MaintenanceWindow::FormClose()
{
    // First of all, so that neither the dataset's signals nor the focus leaving a field run checks
    // on rows that are being closed.
    DisableEvents();
    m_activations = 0;
    // Only some windows store waiting changes here. A failure is shown, but it does not stop the
    // closing.
    if (m_description.departures.savesOnClose && m_dataset.isOpen()) {
        try {
            m_dataset.applyUpdates();
        } catch (const data::ReportedError &) {
            // Shown already; the change is lost with the rows.
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    }
    // Changes not yet applied are dropped with the rows.
    closeDatasets();
}

} // namespace masters
