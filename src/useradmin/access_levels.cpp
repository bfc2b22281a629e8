/*
 * Shows the users, the chapters and, for the chosen pair, the rights to each program in one
 * company as check boxes. The first show opens the two lists, and hidden edits bound to their
 * current rows report moves through them. A change of user first creates the rights rows that user
 * lacks and then loads the rights grid; a change of chapter only reloads the grid. Ticks wait in
 * m_WORKDET until the focus leaves the grid or the window closes. The flags m_userHandler and
 * m_chapterHandler hold the change handlers back while datasets are reloaded.
 */
#include "useradmin/access_levels.h"

#include "data/connections.h"
#include "data/dataset_model.h"
#include "data/rights_catalogue.h"
#include "data/sql.h"
#include "data/table_dataset.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/focus_controller.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"
#include "useradmin/admin_common.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace useradmin {

namespace {

// The rights row a user lacks, with its flags fixed by the kind of user: INSERIR, ELIMINAR,
// IMPRIMIR, IMPORTAR, SCANNER, ARQUIVAR, MAIL, ACEDER, ALTERAR.
const QString kInsertOrdinary = QStringLiteral(
    "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, INSERIR, ELIMINAR, IMPRIMIR, IMPORTAR, "
    "SCANNER, ARQUIVAR, MAIL, ACEDER, ALTERAR) "
    "VALUES (:WAplicacao, :WCapitulo, :WPrograma, :WEmpNro, :WUtil, 'S', 'N', 'S', 'N', 'N', 'N', 'N', 'S', 'N')");
// Takes the same parameters as the ordinary statement but sets all nine flags to 'S', where the
// ordinary one grants only INSERIR, IMPRIMIR and ACEDER.
const QString kInsertSupervisor = QStringLiteral(
    "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, INSERIR, ELIMINAR, IMPRIMIR, IMPORTAR, "
    "SCANNER, ARQUIVAR, MAIL, ACEDER, ALTERAR) "
    "VALUES (:WAplicacao, :WCapitulo, :WPrograma, :WEmpNro, :WUtil, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')");

// A check-box cell shows its box centred and changes with one click anywhere in it.
class ToggleOnClickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in two passes: the style draws the cell without its check box, then the box alone is
    // drawn in the middle.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!(index.flags() & Qt::ItemIsUserCheckable)) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Measured while the option still has its check indicator, since the style lays out no box
        // once that feature is cleared. Only the size is used.
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
        const bool checked = cell.checkState == Qt::Checked;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem check(cell);
        // A box 16 pixels wide in a cell 70 wide starts 27 pixels from the cell's edge.
        check.rect = QStyle::alignedRect(cell.direction, Qt::AlignCenter, box.size(), cell.rect);
        check.state = (check.state & ~QStyle::State_HasFocus) | (checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }
    // The base class toggles only on a click within the indicator's usual place, which is not
    // where paint() draws it; here the whole cell counts.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The left press is taken without changing anything, because the release does the
            // toggling. A double click brings two releases and so toggles twice.
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Releasing the button outside the cell leaves the value as it was.
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        default:
            // Keys are left to the base class, which toggles a checkable cell on Space.
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
};

// Makes a list grid whose columns are the given pairs of field and title, in that order. The
// dataset is only pointed to, so it has to outlive the grid.
ui::DbGrid *grid(QWidget *parent, const char *name, data::Dataset *dataset,
                 const QList<std::pair<QString, QString>> &columns)
{
    auto *g = new ui::DbGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->addExport();
    auto *model = new data::DatasetModel(dataset, g);
    for (const auto &[field, title] : columns)
        model->addColumn(field, title);
    g->setModel(model);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

// Sets up the datasets without opening any of them; that waits for the first show, where a
// database error can be reported.
TZEPHTESSFUTIL003::TZEPHTESSFUTIL003(int companyNumber, QWidget *parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_company(companyNumber), m_UTILIZADORES(programConnection()), m_APLICACAOCAP(programConnection()),
      m_APLICACAOMST(programConnection()), m_APLICACAODET(programConnection()), m_WORKDET(programConnection())
{
    setObjectName(QStringLiteral("TZEPHTESSFUTIL003"));
    setWindowTitle(QStringLiteral("Niveis de Acesso por Utilizador"));
    ui::paintBackground(this, ui::kWindowColour);

    m_UTILIZADORES.setObjectName(QStringLiteral("UTILIZADORES"));
    m_UTILIZADORES.setSql(QStringLiteral("Select * From UTILIZADORES Order By NOM"));
    m_UTILIZADORES.setTable(QStringLiteral("UTILIZADORES"));
    m_APLICACAOCAP.setObjectName(QStringLiteral("APLICACAOCAP"));
    m_APLICACAOCAP.setSql(QStringLiteral("SELECT * FROM APLICACAOCAP WHERE APLICACAO = :WAplicacao"));
    m_APLICACAOCAP.setParam(QStringLiteral("WAplicacao"), data::kApplication);
    m_APLICACAOMST.setObjectName(QStringLiteral("APLICACAOMST"));
    m_APLICACAOMST.setSql(QStringLiteral("SELECT * FROM APLICACAOMST Where APLICACAO = :WAplicacao"));
    m_APLICACAOMST.setParam(QStringLiteral("WAplicacao"), data::kApplication);
    m_APLICACAODET.setObjectName(QStringLiteral("APLICACAODET"));
    // Reads the rows of all users and companies; CreateAplicacaoDet() picks out the ones it needs
    // by key.
    m_APLICACAODET.setSql(QStringLiteral("SELECT * FROM APLICACAODET"));
    m_WORKDET.setObjectName(QStringLiteral("WORKDET"));
    // The user's rows of one chapter in this company, saved by their five key values as loaded.
    data::useTable(m_WORKDET, data::schema::Database::Program, QStringLiteral("APLICACAODET"),
                   QStringLiteral("PROGRAMA"),
                   QStringLiteral("APLICACAO = :WAplicacao AND CAPITULO = :WCapitulo AND EMPNRO = :WEmpNro "
                                  "AND UTIL = :WUtil"));
    m_WORKDET.setUpdateErrorHandler(&data::Dataset::askUpdateAction);

    // Made before buildWindow(), which registers the rights grid's enter and exit handlers on it.
    m_focus = new ui::FocusController(this);
    buildWindow();
    // Tied to the first show and not to activation, so coming back from a message or another
    // window does not reload the lists.
    lifeCycle().onShown([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

// Left to itself, Qt would delete the child widgets in the base class destructor, which runs after
// the member datasets are already gone.
TZEPHTESSFUTIL003::~TZEPHTESSFUTIL003()
{
    // The controls go before the datasets they show.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void TZEPHTESSFUTIL003::buildWindow()
{
    m_DBGrid1 = grid(this, "DBGrid1", &m_UTILIZADORES, {{QStringLiteral("NRO"), QStringLiteral("Utilizador")}});
    m_DBGrid4 = grid(this, "DBGrid4", &m_APLICACAOCAP, {{QStringLiteral("CAPITULO"), QStringLiteral("Capítulos")}});
    m_DBGridWorkDet = new ui::DbGrid(this);
    m_DBGridWorkDet->setObjectName(QStringLiteral("DBGridWorkDet"));
    m_DBGridWorkDet->addExport();
    auto *model = new data::DatasetModel(&m_WORKDET, m_DBGridWorkDet);
    model->addColumn(QStringLiteral("PROGRAMA"), QStringLiteral("Programa"));
    // Five of the nine flags get a column; IMPORTAR, ARQUIVAR, MAIL and ALTERAR are not shown.
    for (const auto &[field, title] : {std::pair{"ACEDER", "Aceder"},
                                       {"INSERIR", "Inserir"},
                                       {"ELIMINAR", "Eliminar"},
                                       {"IMPRIMIR", "Imprimir"},
                                       {"SCANNER", "Scanner"}})
        model->addColumn(QLatin1String(field), QLatin1String(title), data::DisplayFormat::checkBox(), Qt::AlignCenter);
    m_DBGridWorkDet->setModel(model);
    m_DBGridWorkDet->setItemDelegate(new ToggleOnClickDelegate(m_DBGridWorkDet));
    m_DBGridWorkDet->verticalHeader()->hide();
    m_DBGridWorkDet->setColumnWidth(0, 230);
    // Columns 1 to 5 are the check boxes added above; a flag added there needs this bound raised
    // too.
    for (int c = 1; c <= 5; ++c)
        m_DBGridWorkDet->setColumnWidth(c, 70);

    // Exist only for their change events.
    m_Edit_Util = new ui::DbEdit(this);
    m_Edit_Util->setObjectName(QStringLiteral("Edit_Util"));
    m_Edit_Util->bind(&m_UTILIZADORES, QStringLiteral("NRO"));
    m_Edit_Capitulo = new ui::DbEdit(this);
    m_Edit_Capitulo->setObjectName(QStringLiteral("Edit_Capitulo"));
    m_Edit_Capitulo->bind(&m_APLICACAOCAP, QStringLiteral("CAPITULO"));
    for (ui::DbEdit *e : {m_Edit_Util, m_Edit_Capitulo}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->hide();
    }
    // textChanged comes only when the text differs, so a reload that lands on the same user or
    // chapter gives no signal. Code that needs the handler to run then calls it directly.
    connect(m_Edit_Util, &QLineEdit::textChanged, this, &TZEPHTESSFUTIL003::Edit_UtilChange);
    connect(m_Edit_Capitulo, &QLineEdit::textChanged, this, &TZEPHTESSFUTIL003::Edit_CapituloChange);

    m_StatusBar = new ui::StatusBar(this);
    m_StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *grids = new QHBoxLayout;
    grids->addWidget(m_DBGrid1, 2);
    grids->addWidget(m_DBGrid4, 3);
    grids->addWidget(m_DBGridWorkDet, 8);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addWidget(m_StatusBar);
    setTabOrder(m_DBGrid1, m_DBGrid4);
    setTabOrder(m_DBGrid4, m_DBGridWorkDet);
    resize(1000, 460);

    m_focus->onEnter(m_DBGridWorkDet, [this] { DBGridWorkDetEnter(); });
    m_focus->onExit(m_DBGridWorkDet, [this](ui::FocusMove &m) { DBGridWorkDetExit(m); });
}

void TZEPHTESSFUTIL003::FormActivate()
{
    m_StatusBar->setPanelText(0, kFooterText);
    // A failed open is shown and the window still comes up; the handlers check for closed datasets
    // and empty lists before reading the current row.
    try {
        m_APLICACAOCAP.open();
        m_UTILIZADORES.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // The flag goes up before the direct call, which would otherwise return at once. That call
    // loads the first user's rights whether or not the edit's text has changed.
    m_userHandler = true;
    Edit_UtilChange();
    m_DBGrid1->setFocus();
}

// Reloads everything that depends on the user, in a fixed order: chapters, existing rights,
// missing rows, and last the rights grid.
void TZEPHTESSFUTIL003::Edit_UtilChange()
{
    if (!m_userHandler) return;
    m_user = m_UTILIZADORES.isOpen() && m_UTILIZADORES.currentRow() >= 0
                 ? m_UTILIZADORES.value(QStringLiteral("NRO")).toString()
                 : QString();
    // Both handlers are held back: the refreshes below can change the bound edits, and the rights
    // must not be loaded before the missing rows are there.
    m_userHandler = false;
    m_chapterHandler = false;
    try {
        m_DBGrid4->setUpdatesEnabled(false);
        m_DBGridWorkDet->setUpdatesEnabled(false);
        m_APLICACAOCAP.isOpen() ? m_APLICACAOCAP.refresh() : m_APLICACAOCAP.open();
        m_WORKDET.close();
        // CreateAplicacaoDet() normally closes this dataset, but an error before its end can leave
        // it open, so both cases occur here.
        m_APLICACAODET.isOpen() ? m_APLICACAODET.refresh() : m_APLICACAODET.open();
        CreateAplicacaoDet();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Stands after the catch so that the grids paint again even when the reload failed.
    m_DBGrid4->setUpdatesEnabled(true);
    m_DBGridWorkDet->setUpdatesEnabled(true);
    m_chapterHandler = true;
    // Called by hand because the chapter's text may be the same as before while the user is a new
    // one.
    Edit_CapituloChange();
    m_userHandler = true;
}

// Goes through the application's programs and inserts a rights row for each one the user has none
// for in this company. With three programs and two existing rows, one insert is made. Rows already
// there keep their flags, even if the user's supervisor mark has changed since.
void TZEPHTESSFUTIL003::CreateAplicacaoDet()
{
    // Without a user there is nobody to create rows for.
    if (!m_user.isEmpty()) {
        m_APLICACAOMST.isOpen() ? m_APLICACAOMST.refresh() : m_APLICACAOMST.open();
        const bool supervisor = m_UTILIZADORES.value(QStringLiteral("SUPUTIL")).toString() == u"S";
        QSqlDatabase db = data::connection(programConnection());
        // One transaction covers the whole loop, and an insert that throws leaves before the
        // commit.
        data::Transaction transaction(db);
        for (int row = 0; row < m_APLICACAOMST.rowCount(); ++row) {
            const QString chapter = m_APLICACAOMST.value(row, QStringLiteral("CAPITULO")).toString();
            const QString program = m_APLICACAOMST.value(row, QStringLiteral("PROGRAMA")).toString();
            // Searches the rows as last loaded, so the caller has to open or refresh
            // m_APLICACAODET first.
            if (m_APLICACAODET.findRow(QStringLiteral("APLICACAO;CAPITULO;PROGRAMA;EMPNRO;UTIL"),
                                       {data::kApplication, chapter, program, m_company, m_user}) >= 0)
                continue;
            data::execute(db, supervisor ? kInsertSupervisor : kInsertOrdinary,
                          {{"WAplicacao", data::kApplication},
                           {"WCapitulo", chapter},
                           {"WPrograma", program},
                           {"WEmpNro", m_company},
                           {"WUtil", m_user}});
        }
        transaction.commit();
    }
    // The loaded copy lacks the rows just inserted; closing it makes the next change of user read
    // them afresh.
    m_APLICACAODET.close();
}

// Points the rights query at the current user and chapter. It relies on m_user, which
// Edit_UtilChange() sets before calling here.
void TZEPHTESSFUTIL003::Edit_CapituloChange()
{
    if (!m_chapterHandler) return;
    m_chapter = m_APLICACAOCAP.isOpen() && m_APLICACAOCAP.currentRow() >= 0
                    ? m_APLICACAOCAP.value(QStringLiteral("CAPITULO")).toString()
                    : QString();
    // Closed before the parameters change, so that the open below runs the query with the new
    // values.
    m_WORKDET.close();
    m_WORKDET.setParam(QStringLiteral("WAplicacao"), data::kApplication);
    m_WORKDET.setParam(QStringLiteral("WCapitulo"), m_chapter);
    m_WORKDET.setParam(QStringLiteral("WEmpNro"), m_company);
    m_WORKDET.setParam(QStringLiteral("WUtil"), m_user);
    try {
        m_WORKDET.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

void TZEPHTESSFUTIL003::DBGridWorkDetEnter()
{
    // Puts the current row into edit mode on entry; an empty chapter has no row to edit.
    if (m_WORKDET.isOpen() && m_WORKDET.currentRow() >= 0) m_WORKDET.edit();
}

// Writes the waiting ticks as the focus leaves, before another user or chapter can be picked in
// the other grids. Rows the server refuses go through the update error handler set in the
// constructor.
void TZEPHTESSFUTIL003::DBGridWorkDetExit(ui::FocusMove &move)
{
    try {
        m_WORKDET.applyUpdates();
    } catch (const data::DatabaseError &e) {
        // The changes stay in the grid, which keeps the focus.
        ui::showDatabaseError(e);
        move.stay();
    }
}

void TZEPHTESSFUTIL003::FormClose()
{
    // Closing the datasets can change the bound edits and the focus may still move; with the
    // handlers off, neither starts a reload or a second save.
    m_userHandler = false;
    m_chapterHandler = false;
    m_focus->setHandlersEnabled(false);
    try {
        // The focus may still be in the rights grid, in which case its exit handler has not saved
        // the last ticks.
        if (m_WORKDET.isOpen()) m_WORKDET.applyUpdates();
    } catch (const data::DatabaseError &e) {
        // The window closes without those changes.
        ui::showDatabaseError(e);
    }
    for (data::Dataset *d : {&m_UTILIZADORES, &m_APLICACAOCAP, &m_APLICACAOMST, &m_APLICACAODET, &m_WORKDET})
        d->close();
}

} // namespace useradmin
