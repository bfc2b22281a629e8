/*
 * Lists the companies of the general database and hands the chosen one back as a CompanyChoice.
 * The constructor only prepares the dataset and the grid; FormActivate connects and reads the
 * list, and FormClose releases both. The caller reads the modal result first, since choice() is
 * filled only when that result is Chosen.
 */
#include "useradmin/company_dialog.h"
#include "ui/action_button.h"

#include "data/dataset_model.h"
#include "data/installation_mark.h"
#include "ui/db_grid.h"
#include "ui/look.h"
#include "ui/prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace useradmin {

namespace {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                        QStyle::StandardPixmap icon)
{
    return ui::actionButton(parent, QLatin1String(name), caption, hint, icon);
}

} // namespace

TZEPHTESSMDUTILEMPR::TZEPHTESSMDUTILEMPR(const data::Config &config, const data::Login &generalLogin, QWidget *parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_config(config), m_login(generalLogin), m_EMPRESAS(QLatin1String(data::kGeneral))
{
    setObjectName(QStringLiteral("TZEPHTESSMDUTILEMPR"));
    setWindowTitle(QStringLiteral("Seleccione a Empresa"));
    setModal(true);
    ui::paintBackground(this, ui::kWindowColour);

    // The dataset knows its connection by name only, so it can be set up before FormActivate opens
    // that connection.
    m_EMPRESAS.setObjectName(QStringLiteral("EMPRESAS"));
    m_EMPRESAS.setSql(QStringLiteral("SELECT * FROM EMPRESAS"));
    m_EMPRESAS.setTable(QStringLiteral("EMPRESAS"));

    m_DBGrid1 = new ui::DbGrid(this);
    m_DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_DBGrid1->addExport();
    auto *model = new data::DatasetModel(&m_EMPRESAS, m_DBGrid1);
    model->addColumn(QStringLiteral("EMPNRO"), QStringLiteral("Emp. Nº"), {}, Qt::AlignCenter);
    model->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome da Empresa"));
    m_DBGrid1->setModel(model);
    m_DBGrid1->verticalHeader()->hide();
    m_DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_DBGrid1->setColumnWidth(0, 70);
    // A double click on a row does the same as "&Selec.", with the same checks.
    connect(m_DBGrid1, &QAbstractItemView::doubleClicked, this, &TZEPHTESSMDUTILEMPR::BotSelectClick);

    QToolButton *select = toolButton(this, "BotSelect", QStringLiteral("&Selec."),
                                     QStringLiteral("Seleccionar Empresa"), QStyle::SP_DialogApplyButton);
    QToolButton *terminate = toolButton(this, "BitTerminar", QStringLiteral("&Terminar"), QStringLiteral("Terminar"),
                                        QStyle::SP_DialogCloseButton);
    connect(select, &QToolButton::clicked, this, &TZEPHTESSMDUTILEMPR::BotSelectClick);
    connect(terminate, &QToolButton::clicked, this, &TZEPHTESSMDUTILEMPR::BitTerminarClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(terminate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_DBGrid1);
    layout->addLayout(buttons);
    setFixedSize(460, 320);
    lifeCycle().onShown([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

// Members are destroyed before the base class deletes its child widgets. Left to that, the grid
// and the model it owns would outlive m_EMPRESAS, to which the model holds a pointer.
TZEPHTESSMDUTILEMPR::~TZEPHTESSMDUTILEMPR()
{
    // The grid goes before the dataset it shows.
    delete m_DBGrid1;
    // Repeats FormClose for a dialog destroyed without having been closed.
    m_EMPRESAS.close();
    data::closeConnection(QLatin1String(data::kGeneral));
}

void TZEPHTESSMDUTILEMPR::FormActivate()
{
    m_choiceCancelled = false;
    // On failure the dialog stays up without a list; "&Selec." then finds the dataset closed and
    // asks for a company, while "&Terminar" still works.
    try {
        const QSqlDatabase general =
            data::openConnection(m_config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), m_login);
        // Comes before the list is opened, so an error raised here leaves the list closed.
        data::requireCompleteInstallation({{general, data::schema::Database::General, QStringLiteral("VIDAVAVUD")}});
        m_EMPRESAS.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    m_DBGrid1->setFocus();
}

void TZEPHTESSMDUTILEMPR::BotSelectClick()
{
    const bool onRow = m_EMPRESAS.isOpen() && m_EMPRESAS.currentRow() >= 0;
    // Without an open list or a current row the number is 0, which fails the range check below.
    // One message thus covers no list, no row and a number outside 1 to 9999, such as 10000.
    const int number = onRow ? m_EMPRESAS.value(QStringLiteral("EMPNRO")).toInt() : 0;
    if (number < 1 || number > 9999) {
        ui::prompter().message(QStringLiteral("Seleccione a Empresa !!!"));
        return;
    }
    const QString alias = m_EMPRESAS.value(QStringLiteral("BDESPECIF01")).toString();
    // A company without a program database cannot be administered. The dialog stays open so that
    // another can be chosen.
    if (alias.isEmpty()) {
        ui::prompter().beep();
        ui::prompter().message(QStringLiteral("Base de Dados Gestão de Tessaril Inexistente !!!"));
        return;
    }
    // The values are copied out before done, because FormClose closes the dataset they come from.
    m_choice = {number, m_EMPRESAS.value(QStringLiteral("NOME")).toString(), alias};
    done(Chosen);
}

// The result 2 differs from Rejected, which the close box gives, so the main window can tell
// ending the program from choosing nothing.
void TZEPHTESSMDUTILEMPR::BitTerminarClick()
{
    m_choiceCancelled = true;
    done(Terminated);
}

void TZEPHTESSMDUTILEMPR::FormClose()
{
    // The dataset goes first because it reads through the connection closed next.
    m_EMPRESAS.close();
    data::closeConnection(QLatin1String(data::kGeneral));
}

} // namespace useradmin
