/*
 * Builds a small widget with a caption, a read-only grid and a total line, and fills it with the
 * contributions behind one need. The caller passes the user, the material and the level; showNeed
 * reads the contributions over the commercial connection, keeps those of that level and writes one
 * grid row for each. The rows are plain texts made at that moment, so the panel does not follow
 * later changes of the data: showNeed has to be called again for another need or after a new
 * calculation, or clear to empty the panel.
 */
#include "planning/need_origin_panel.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "ui/grid_export.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace planning {

using namespace Qt::StringLiterals;

namespace {

const QString kQuantity = u"#,##0.000"_s;

// Leaving out the editable flag keeps the cell read-only while it can still be selected. The grid
// takes ownership of the item when it is set.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

} // namespace

// The level decides which fields of the contribution are read. A level other than QUADROS and
// PASTAS falls through to the machine text, so a new level needs its own branch before the last
// return.
QString sourceText(const NeedContribution &c)
{
    if (c.level == u"QUADROS") return u"Quadro %1"_s.arg(c.frame);
    if (c.level == u"PASTAS") return u"Cor %1 / Pasta %2"_s.arg(c.colour).arg(c.paste);
    return u"Máquina %1, linha %2, artigo %3"_s.arg(c.machine).arg(c.machineRow).arg(c.slot);
}

NeedOriginPanel::NeedOriginPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"PanelOrigem"_s);
    Label_Origem = new QLabel(this);
    Label_Origem->setObjectName(u"Label_Origem"_s);
    GridOrigem = new QTableWidget(this);
    GridOrigem->setObjectName(u"GridOrigem"_s);
    ui::addGridExport(GridOrigem);
    GridOrigem->setColumnCount(11);
    GridOrigem->setHorizontalHeaderLabels({u"Enc.Nº"_s, u"Linha"_s, u"Cliente"_s, u"Data Entrg."_s, u"Qtd.Enc."_s,
                                           u"Artigo"_s, u"Ficha"_s, u"Comp."_s, u"Origem"_s, u"Por Unid."_s,
                                           u"Quantidade"_s});
    GridOrigem->verticalHeader()->hide();
    GridOrigem->verticalHeader()->setDefaultSectionSize(GridOrigem->fontMetrics().height() + 6);
    GridOrigem->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridOrigem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridOrigem->setTabKeyNavigation(false);
    // Column 8 is the source text; it takes the width the other columns leave. The index follows
    // the order of the header labels above.
    GridOrigem->horizontalHeader()->setSectionResizeMode(8, QHeaderView::Stretch);
    Label_TotOrigem = new QLabel(this);
    Label_TotOrigem->setObjectName(u"Label_TotOrigem"_s);
    Label_TotOrigem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label_Origem);
    layout->addWidget(GridOrigem, 1);
    layout->addWidget(Label_TotOrigem);
}

void NeedOriginPanel::showNeed(const QString &user, const QString &material, const QString &level)
{
    // The contributions are asked for by user and material alone, so the level is filtered here;
    // the caption and the total below speak of this level only.
    QList<NeedContribution> rows;
    for (const NeedContribution &c : needOrigin(data::connection(QLatin1String(data::kCommercial)), user, material))
        if (c.level == level) rows << c;
    Label_Origem->setText(u"Origem de %1 (%2)"_s.arg(material, level));
    GridOrigem->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const NeedContribution &c = rows[r];
        // Order number 0 stands for no order: the order and line cells are then left blank instead
        // of showing 0.
        const bool known = c.order != 0;
        const QStringList texts = {known ? QString::number(c.order) : QString(),
                                   known ? QString::number(c.line) : QString(),
                                   QString::number(c.customer),
                                   c.delivery.isValid() ? c.delivery.toString(u"dd/MM/yyyy"_s) : QString(),
                                   data::formatNumber(c.ordered, kQuantity),
                                   c.service,
                                   QString::number(c.sheet),
                                   QString::number(c.component),
                                   sourceText(c),
                                   data::locale().toString(c.perUnit, 'g', 12),
                                   data::formatNumber(c.quantity, kQuantity)};
        // Columns 3, 5 and 8 (delivery date, article, source) are texts and go to the left; the
        // others are numbers and go to the right.
        for (int col = 0; col < texts.size(); ++col)
            GridOrigem->setItem(r, col, cell(texts[col], col != 3 && col != 5 && col != 8));
    }
    GridOrigem->resizeColumnsToContents();
    Label_TotOrigem->setText(u"Total : %1"_s.arg(data::formatNumber(contributionTotal(rows), kQuantity)));
}

void NeedOriginPanel::clear()
{
    Label_Origem->clear();
    GridOrigem->setRowCount(0);
    Label_TotOrigem->clear();
}

} // namespace planning
