/*
 * Lets the user bound a listing by a first and a last article, choose its order, see the rows in a
 * grid and preview the report. The constructor ends by calling FormActivate(), which opens two
 * article lists, one per order, and sets the default bounds. Leaving a bound stores it in m_lower
 * or m_upper and shows its designation. The preview repeats those checks, then reopen() loads the
 * report's dataset, which the grid also displays. Lookups and exit checks run only while the focus
 * handlers are enabled, between FormActivate() and FormClose().
 */
#include "masters/range_dialog.h"
#include "ui/action_button.h"

#include "session/session.h"
#include "data/connections.h"
#include "data/dataset_model.h"
#include "masters/listing_form.h"
#include "masters/lookup_keys.h"
#include "ui/db_grid.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace masters {

namespace {

// Articles that frames, dies, inks and pastes are made of: types "6" to "11".
const QString kArticles = QStringLiteral("Select CODIGO, DESIGNACAO, TIPOARTIGO From ARTIGOSCLS "
                                         "Where TIPOARTIGO IN ('6', '7', '8', '9', '10', '11') Order By ");

// Sets a common minimum width, so that short and long captions give buttons of similar size.
QToolButton *dialogButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    QToolButton *b = ui::actionButton(parent, QLatin1String(name), text, hint);
    b->setMinimumWidth(90);
    return b;
}

} // namespace

// Both article lists use the commercial connection, whatever connection the report's dataset has.
// The report is kept by reference and must outlive the dialog.
RangeDialog::RangeDialog(ListingForm &report, RangeDialogOptions options, QWidget *parent)
    : ui::Dialog(parent), ARTIGOS(QLatin1String(data::kCommercial)), ARTIGOSALFA(QLatin1String(data::kCommercial)),
      m_report(report), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    setWindowTitle(m_options.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // kArticles ends in "Order By ", so a column name has to follow it. The two lists hold the
    // same articles and differ only in their order.
    ARTIGOS.setSql(kArticles + QStringLiteral("CODIGO"));
    ARTIGOSALFA.setSql(kArticles + QStringLiteral("DESIGNACAO"));
    // Holds back exit checks and lookups while the widgets are being built; FormActivate() enables
    // them once the lists and bounds are ready.
    m_focus.setHandlersEnabled(false);

    auto *limits = new QGroupBox(QStringLiteral("Limite Artigos"), this);
    auto *grid = new QGridLayout(limits);
    Edit_Artigo1 = new QLineEdit(limits);
    Edit_Artigo1->setObjectName(QStringLiteral("Edit_Artigo1"));
    Edit_Artigo2 = new QLineEdit(limits);
    Edit_Artigo2->setObjectName(QStringLiteral("Edit_Artigo2"));
    Label_Designacao1 = new QLabel(limits);
    Label_Designacao1->setObjectName(QStringLiteral("Label_Designacao1"));
    Label_Designacao2 = new QLabel(limits);
    Label_Designacao2->setObjectName(QStringLiteral("Label_Designacao2"));
    for (QLabel *l : {Label_Designacao1, Label_Designacao2})
        l->setMinimumWidth(260);
    grid->addWidget(new QLabel(QStringLiteral("Do Artigo : "), limits), 0, 0);
    grid->addWidget(Edit_Artigo1, 0, 1);
    grid->addWidget(Label_Designacao1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ao Artigo : "), limits), 1, 0);
    grid->addWidget(Edit_Artigo2, 1, 1);
    grid->addWidget(Label_Designacao2, 1, 2);
    // The bounds beside their captions, the designations taking the room left.
    grid->setColumnStretch(2, 1);
    for (QLineEdit *e : {Edit_Artigo1, Edit_Artigo2}) {
        e->setFixedWidth(150);
        // Each bound gets two searches: Insert opens the list in code order, Ctrl+Insert the one
        // in designation order.
        LookupKeys &keys = LookupKeys::of(e);
        // Asked through a callback, so the keys follow the current state of the handlers and stop
        // working once FormClose() has disabled them.
        keys.setEnabledCheck([this] { return m_focus.handlersEnabled(); });
        // The edit is captured by value because the loop variable is gone by the time the key is
        // pressed.
        keys.add(QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                 [this, e] { chooseArticle(e, ARTIGOS); });
        keys.add(QStringLiteral("Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                 [this, e] { chooseArticle(e, ARTIGOSALFA); });
    }

    auto *order = new QGroupBox(QStringLiteral(" Ordenação "), this);
    auto *orderLayout = new QHBoxLayout(order);
    RadNumerica = new QRadioButton(QStringLiteral("Numérica"), order);
    RadNumerica->setObjectName(QStringLiteral("RadNumerica"));
    RadAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), order);
    RadAlfabetica->setObjectName(QStringLiteral("RadAlfabetica"));
    RadNumerica->setChecked(true);
    orderLayout->addWidget(RadNumerica);
    orderLayout->addWidget(RadAlfabetica);
    // With this option a click reloads the grid at once; otherwise the new order takes effect at
    // the preview. The signal is clicked, not toggled, since toggled would fire for both buttons
    // at each change and load the rows twice.
    if (m_options.reopenOnOrderClick) {
        for (QRadioButton *r : {RadNumerica, RadAlfabetica})
            connect(r, &QRadioButton::clicked, this, [this] { reopen(); });
    }

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model reads the report's own dataset, so the grid shows the rows that will be printed.
    // The grid is its parent and deletes it.
    auto *rows = new data::DatasetModel(&m_report.dataset(), DBGrid1);
    for (const data::DatasetModel::Column &c : m_options.gridColumns)
        rows->addColumn(c.field, c.title, c.format, c.alignment);
    // Must precede the loop below: the header has no sections until a model is set, and a resize
    // mode can only be given to an existing section.
    DBGrid1->setModel(rows);
    // The designation takes the grid's spare width, so that it is not cut while room is left over.
    for (int c = 0; c < rows->columns().size(); ++c)
        if (rows->columns()[c].field == u"DESIGNACAO")
            DBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    DBGrid1->setMinimumSize(560, 220);

    BitPreview = dialogButton(this, "BitPreview", QStringLiteral("&Preview"), QStringLiteral("Imprimir"));
    BitTerminar = dialogButton(this, "BitTerminar", QStringLiteral("&Terminar"), QStringLiteral("Terminar"));
    connect(BitPreview, &QToolButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitTerminar, &QToolButton::clicked, this, [this] { accept(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitPreview);
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(limits);
    layout->addWidget(order);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);

    // The lower bound is accepted whatever it is, so its result is ignored. Only the upper one can
    // be refused, and the focus then goes back to the lower bound, where the pair can be
    // corrected.
    m_focus.onExit(Edit_Artigo1, [this](ui::FocusMove &) { Edit_Artigo1Exit(); });
    m_focus.onExit(Edit_Artigo2, [this](ui::FocusMove &m) {
        if (!Edit_Artigo2Exit()) m.redirect(Edit_Artigo1);
    });
    // Called once from here, not from the activation callback below, which only refreshes the
    // footer. Run at a later activation it would wipe the bounds the user had typed.
    FormActivate();
    lifeCycle().onActivated([this] { StatusBar->setPanelText(1, session::current().footerMark); });
    lifeCycle().onClosing([this] { FormClose(); });
}

RangeDialog::~RangeDialog()
{
    // Done in the body of the destructor, where the lists and the focus controller that
    // FormClose() uses still exist; members are destroyed after it.
    lifeCycle().ensureClosed();
}

void RangeDialog::FormActivate()
{
    StatusBar->setPanelText(1, session::current().footerMark);
    try {
        // If this open fails the second list is not tried. The dialog stays usable either way,
        // because designationOf(), Edit_Artigo2Exit() and chooseArticle() test isOpen() first.
        ARTIGOS.open();
        ARTIGOSALFA.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    Edit_Artigo1->clear();
    Edit_Artigo2->setText(kHighestArticle);
    // Filling the edits from code does not run their exit checks, so the stored bounds are set by
    // hand to match.
    m_lower.clear();
    m_upper = kHighestArticle;
    m_focus.setHandlersEnabled(true);
}

void RangeDialog::FormClose()
{
    // Disabled before the lists close, so that a focus change during closing does not start a
    // check or a lookup on them.
    m_focus.setHandlersEnabled(false);
    ARTIGOS.close();
    ARTIGOSALFA.close();
}

// Searches the code-ordered list for an exact code. A closed list and an unknown code both give an
// empty text, which leaves the label blank.
QString RangeDialog::designationOf(const QString &code)
{
    const int row = ARTIGOS.isOpen() ? ARTIGOS.findRow(QStringLiteral("CODIGO"), {code}) : -1;
    return row < 0 ? QString() : ARTIGOS.value(row, QStringLiteral("DESIGNACAO")).toString();
}

bool RangeDialog::Edit_Artigo1Exit()
{
    m_errorFlag = 0;
    Label_Designacao1->clear();
    // Only the first 16 characters count as the bound, so the designation is looked up for that
    // shortened code.
    m_lower = Edit_Artigo1->text().left(16);
    // A bound that is no article is accepted as it stands.
    Label_Designacao1->setText(designationOf(m_lower));
    return true;
}

bool RangeDialog::Edit_Artigo2Exit()
{
    m_errorFlag = 0;
    Label_Designacao2->clear();
    m_upper = Edit_Artigo2->text().left(16);
    const int row = ARTIGOS.isOpen() ? ARTIGOS.findRow(QStringLiteral("CODIGO"), {m_upper}) : -1;
    if (row < 0) return true; // no article (the default "ZZZZ..." included): not compared
    // Compares text, not numbers: with the articles "9" and "10" as lower and upper bound, "10"
    // sorts before "9" and the pair is refused. m_lower must be current, so the lower bound is
    // checked before this one.
    if (m_upper < m_lower) {
        // The flag and the false result go together; the label stays blank because it was cleared
        // above.
        m_errorFlag = 1;
        return false;
    }
    Label_Designacao2->setText(ARTIGOS.value(row, QStringLiteral("DESIGNACAO")).toString());
    return true;
}

void RangeDialog::reopen()
{
    data::Dataset &ds = m_report.dataset();
    // Read once, so that the query and the order flag given to the report agree.
    const bool alphabetic = RadAlfabetica->isChecked();
    try {
        ds.close();
        // The table and order columns are the program's; the bounds are bound parameters (named
        // in capitals, as the dataset binds them).
        ds.setSql(QStringLiteral("Select * From %1 Where ARTIGO >= :EDIT_ARTIGO1 And ARTIGO <= :EDIT_ARTIGO2 "
                                 "Order By %2")
                      .arg(m_options.table, alphabetic ? QStringLiteral("DESIGNACAO") : QStringLiteral("ARTIGO")));
        // Parameters are set after the query that names them and before open(), which needs their
        // values. Both bounds are inclusive.
        ds.setParam(QStringLiteral("EDIT_ARTIGO1"), Edit_Artigo1->text());
        ds.setParam(QStringLiteral("EDIT_ARTIGO2"), Edit_Artigo2->text());
        ds.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    m_report.setOrderFlag(alphabetic ? 1 : 0);
    m_report.setRange(m_lower, m_upper);
}

void RangeDialog::BitPreviewClick()
{
    // Repeated here because clicking a tool button need not take the focus out of an edit, in
    // which case its exit check has not run and the stored bound is out of date.
    Edit_Artigo1Exit();
    if (m_errorFlag) return;
    if (!Edit_Artigo2Exit()) {
        // Does for the click what the redirect does on a normal exit: the user is put back on the
        // lower bound and nothing is loaded.
        m_focus.moveFocus(Edit_Artigo1);
        return;
    }
    // The grid and the report share the dataset, so this reload brings both to the chosen bounds
    // and order.
    reopen();
    m_report.preview(this, false);
}

void RangeDialog::chooseArticle(QLineEdit *edit, data::Dataset &list)
{
    // A list that failed to open offers nothing to choose from, so the key does nothing.
    if (!list.isOpen()) return;
    const ui::LookupColumn code{QStringLiteral("CODIGO"), QStringLiteral("Artigo Nº")};
    const ui::LookupColumn type{QStringLiteral("TIPOARTIGO"), QStringLiteral("T.A.")};
    const ui::LookupColumn name{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação")};
    // The list searches on its first column as the user types: the code, or the designation.
    const ui::LookupColumns columns =
        &list == &ARTIGOSALFA ? ui::LookupColumns{name, code, type} : ui::LookupColumns{code, type, name};
    // When nothing is chosen the edit keeps its text.
    if (!ui::prompter().lookup(list, columns)) return;
    // Takes the code from the list's current row, in either order. The designation label is not
    // touched here; it follows when the edit is left or the preview is asked for.
    edit->setText(list.value(QStringLiteral("CODIGO")).toString());
}

} // namespace masters
