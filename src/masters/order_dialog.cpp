/*
 * Builds a small print dialog over a report and, when the order can be chosen, reloads the
 * report's dataset in that order before previewing or printing. Both buttons go through
 * reopenChosen(), which picks the query from the radio buttons, and the report is only started if
 * the reload succeeded. The dataset is shared with its owner, so a reload here changes the rows
 * seen there too. The report is held by reference and has to outlive the dialog.
 */
#include "masters/order_dialog.h"
#include "ui/action_button.h"

#include "session/session.h"
#include "data/dataset.h"
#include "masters/listing_form.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace masters {

namespace {

// Gives the buttons one minimum width, so the row looks even although the captions differ in
// length.
QToolButton *dialogButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    QToolButton *b = ui::actionButton(parent, QLatin1String(name), text, hint);
    b->setMinimumWidth(90);
    return b;
}

} // namespace

// The options are moved into m_options, so the body reads only the member; the parameter is no
// longer usable there.
OrderDialog::OrderDialog(ListingForm &report, OrderDialogOptions options, QWidget *parent)
    : ui::Dialog(parent), m_report(report), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    setWindowTitle(m_options.caption);
    // CustomizeWindowHint switches off the default title bar controls, so just the ones listed
    // here appear: title, system menu and close, without minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    // Without a choice of order the label and both radio buttons stay null, so code that touches
    // them must test withOrder first.
    if (m_options.withOrder) {
        auto *box = new QGroupBox(this);
        auto *boxLayout = new QVBoxLayout(box);
        LabelOrdenacao = new QLabel(QStringLiteral("Tipo de Ordenação"), box);
        LabelOrdenacao->setObjectName(QStringLiteral("LabelOrdenacao"));
        QFont f = LabelOrdenacao->font();
        f.setBold(true);
        LabelOrdenacao->setFont(f);
        RadNumerica = new QRadioButton(QStringLiteral("Numérica"), box);
        RadNumerica->setObjectName(QStringLiteral("RadNumerica"));
        RadAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), box);
        RadAlfabetica->setObjectName(QStringLiteral("RadAlfabetica"));
        // Radio buttons with the same parent exclude each other, and one is checked from the
        // start. One of the two is thus checked at all times, which lets reopenChosen() treat "not
        // numeric" as alphabetic.
        RadNumerica->setChecked(true);
        boxLayout->addWidget(LabelOrdenacao);
        boxLayout->addWidget(RadNumerica);
        boxLayout->addWidget(RadAlfabetica);
        layout->addWidget(box);
    }
    ChkPrinterSetup = new QCheckBox(QStringLiteral("Seleccionar a Impressora"), this);
    ChkPrinterSetup->setObjectName(QStringLiteral("ChkPrinterSetup"));
    ChkPrinterSetup->setToolTip(QStringLiteral("Seleccionar a Impressora"));
    ChkPrinterSetup->setChecked(true);
    layout->addWidget(ChkPrinterSetup);

    auto *buttons = new QHBoxLayout;
    BitPreview = dialogButton(this, "BitPreview", QStringLiteral("&Preview"), QStringLiteral("Impressão c/ Preview"));
    BitPrint = dialogButton(this, "BitPrint", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"));
    BitTerminar = dialogButton(this, "BitTerminar", QStringLiteral("&Terminar"), QStringLiteral("Terminar"));
    for (QToolButton *b : {BitPreview, BitPrint, BitTerminar})
        buttons->addWidget(b);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    connect(BitPreview, &QToolButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitPrint, &QToolButton::clicked, this, [this] { BitPrintClick(); });
    connect(BitTerminar, &QToolButton::clicked, this, [this] { BitTerminarClick(); });

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Two panels of the common widths do not fit a small dialog; the footer panel is the one shown.
    StatusBar->panel(0)->setFixedWidth(0);
    StatusBar->panel(0)->hide();
    layout->addWidget(StatusBar);
    StatusBar->setPanelText(1, session::current().footerMark);
    // Comes after the last widget is in the layout, since the size hint counts them all. The width
    // is at least 320 and the height is left alone: a hint of 280 x 190 becomes 320 x 190.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    lifeCycle().onActivated([this] { FormActivate(); });
}

void OrderDialog::FormActivate()
{
    // Reads the mark from the session again, as it may have changed since the constructor put it
    // in the panel.
    StatusBar->setPanelText(1, session::current().footerMark);
}

// A DatabaseError passes through to the caller, and the order flag is then left as it was, because
// it is set only after the dataset has opened.
void OrderDialog::reopen(const QString &orderBy, int flag)
{
    data::Dataset &ds = m_report.dataset();
    // The dataset is closed before its query is replaced, and the new rows arrive with open().
    ds.close();
    // Table and column names come from the program, never from what the user typed.
    ds.setSql(QStringLiteral("Select * From %1 Order By %2").arg(m_options.table, orderBy));
    ds.open();
    m_report.setOrderFlag(flag);
}

void OrderDialog::OpenNumerico()
{
    reopen(QStringLiteral("CODIGO"), 0);
}

void OrderDialog::OpenAlfabetico()
{
    reopen(QStringLiteral("DESIGNACAO"), 1);
}

// Returns whether the report may go ahead. A database error ends here: it is shown to the user and
// turned into false.
bool OrderDialog::reopenChosen()
{
    // Nothing to reload, and RadNumerica is null in this variant, so this test has to come before
    // the one below.
    if (!m_options.withOrder) return true;
    try {
        if (RadNumerica->isChecked())
            OpenNumerico();
        else
            OpenAlfabetico();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return false;
    }
    return true;
}

void OrderDialog::BitPreviewClick()
{
    // After a failed reload the user has already seen the error, and the dataset may be closed.
    if (!reopenChosen()) return;
    m_report.preview(this, ChkPrinterSetup->isChecked());
}

void OrderDialog::BitPrintClick()
{
    if (!reopenChosen()) return;
    // The message covers a failure of the printing itself; a failed reload has returned above with
    // its own message, so the user does not get two.
    if (!m_report.print(this, ChkPrinterSetup->isChecked()))
        ui::prompter().error(QStringLiteral("Não foi possível imprimir : %1").arg(m_options.caption));
}

} // namespace masters
