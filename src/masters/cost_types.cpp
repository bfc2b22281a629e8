// TTESSF001 (cost types window), TTESSFSPR001 (its search/print dialog), TTESSFPR001 (its report).
#include "masters/cost_types.h"

#include "data/tess_module.h"
#include "ui/db_edit.h"

#include <QFrame>

namespace masters {

namespace {

const QString kCaption = QStringLiteral("Tabela de Tipos de Custo");

data::Dataset &costTypes()
{
    data::TDTTESS *module = data::TDTTESS::instance();
    if (!module) throw data::DatabaseError(QStringLiteral("TDTTESS não foi criado."));
    return module->TIPOCUSTO;
}

ListingLayout costTypesListing()
{
    using reports::Column;
    using reports::Format;
    return {
        QStringLiteral("Tipos de Custo"),
        kCaption,
        {Column{QStringLiteral("Código"), QStringLiteral("CODIGO"), 15, Qt::AlignRight, Format::integer()},
         Column{QStringLiteral("Designação"), QStringLiteral("DESIGNACAO"), 72},
         Column{QStringLiteral("Clas."), QStringLiteral("CLAS"), 12, Qt::AlignCenter, Format::integer()},
         Column{QStringLiteral("Palete Orçamento"), QStringLiteral("CLAS_ORC"), 34, Qt::AlignCenter, Format::integer()},
         Column{QStringLiteral("Tipo Unidade"), QStringLiteral("TU"), 24, Qt::AlignCenter},
         Column{QStringLiteral("Desperd. %"), QStringLiteral("DESPERD"), 20, Qt::AlignRight, Format::fixed(2)}},
        true,
        false,
        {{QStringLiteral("DESPERD"), QStringLiteral("#,##0.00")}}};
}

} // namespace

// --- TTESSFPR001 ---

TTESSFPR001::TTESSFPR001() : ListingForm(costTypes(), costTypesListing()) {}

// --- TTESSFSPR001 ---

TTESSFSPR001::TTESSFSPR001(ListingForm &report, QWidget *parent)
    : OrderDialog(report, {QStringLiteral("TTESSFSPR001"), kCaption, QStringLiteral("TIPOCUSTO"), true}, parent)
{
}

// --- TTESSF001 ---

WindowConfig TTESSF001::windowConfig()
{
    WindowConfig c;
    c.objectName = QStringLiteral("TTESSF001");
    c.caption = kCaption;
    c.table = QStringLiteral("TIPOCUSTO");
    c.program = QStringLiteral("Tipos de Custos");
    return c;
}

WindowState &TTESSF001::state()
{
    static WindowState s;
    return s;
}

TTESSF001::TTESSF001(QWidget *parent) : MaintenanceWindow(costTypes(), state(), windowConfig(), parent)
{
    Edit_Clas = addField(QStringLiteral("Edit_Clas"), QStringLiteral("CLAS"), QStringLiteral("Classificação : "));
    Edit_Orcam =
        addField(QStringLiteral("Edit_Orcam"), QStringLiteral("CLAS_ORC"), QStringLiteral("Palete Orçamento : "));
    Edit_TU = addField(QStringLiteral("Edit_TU"), QStringLiteral("TU"), QStringLiteral("Tipo de Unidade : "),
                       QStringLiteral("Tipo de Unidade, [N-Numérica, P-Percentual, V-Valor Fixo, F-Preço Fixo]"));
    Edit_TU->setUpperCase(true);
    Edit_Desperd = addField(QStringLiteral("Edit_Desperd"), QStringLiteral("DESPERD"), QStringLiteral("Desperdício : "),
                            QStringLiteral("Indique a % de desperdício ..."), QStringLiteral("(%)"));
    for (ui::DbEdit *e : {Edit_Clas, Edit_Orcam, Edit_TU})
        e->setFixedWidth(40);
    Edit_Desperd->setFixedWidth(80);
    Edit_Desperd->setDisplayFormat(data::DisplayFormat::number(QStringLiteral("#,##0.00")));

    PanelLabel = addLegend(QStringLiteral("PanelLabel"), Edit_Clas, {},
                           {QStringLiteral("1, Tab.Oper.-Desenho/Quadros"), QStringLiteral("2, Tab.Oper. Pastas"),
                            QStringLiteral("3, Tab.Oper.-Out.Custos"), QStringLiteral("4, Tabela Máquinas")});
    // The budget legend is hidden only when its field is left.
    Panel2 = addLegend(QStringLiteral("Panel2"), Edit_Orcam, QStringLiteral("Custos Orçamento"),
                       {QStringLiteral("1, Transform.Máq."), QStringLiteral("2, Transform.M.O."),
                        QStringLiteral("3, Custos Fixos"), QStringLiteral("4, Estrutura")},
                       false);

    addCheck(Edit_Clas, [this](ui::FocusMove &m) { Edit_ClasExit(m); });
    addCheck(Edit_Orcam, [this](ui::FocusMove &m) { Edit_OrcamExit(m); });
    addCheck(Edit_TU, [this](ui::FocusMove &m) { Edit_TUExit(m); });

    addGridColumn({QStringLiteral("CODIGO"), QStringLiteral("Tipo Custo"), {}, true});
    addGridColumn({QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), {}, false, true});
    addGridColumn({QStringLiteral("CLAS"), QStringLiteral("Classe"), Qt::AlignCenter, true});
    addGridColumn({QStringLiteral("TU"), QStringLiteral("Tipo Unid."), Qt::AlignCenter, true});
    addGridColumn({QStringLiteral("DESPERD"), QStringLiteral("% Desperd."), Qt::AlignCenter, true, true,
                   data::DisplayFormat::number(QStringLiteral("#,##0.00"))});
}

void TTESSF001::Edit_ClasExit(ui::FocusMove &move)
{
    checkRange(move, QStringLiteral("CLAS"), 1, 4, QStringLiteral("Digite de [1 a 4]"));
}

void TTESSF001::Edit_OrcamExit(ui::FocusMove &move)
{
    checkRange(move, QStringLiteral("CLAS_ORC"), 1, 4, QStringLiteral("Digite de [1 a 4]"));
}

void TTESSF001::Edit_TUExit(ui::FocusMove &move)
{
    static const QStringList allowed{QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("F"),
                                     QStringLiteral("V")};
    if (!allowed.contains(Edit_TU->text())) refuse(move, QStringLiteral("Digite [N]/[P]/[V]/[F]"));
}

void TTESSF001::showPrintDialog()
{
    TTESSFPR001 *report = TTESSFPR001::instance();
    if (!report) return;
    TTESSFSPR001 dialog(*report, this);
    ui::prompter().showModal(dialog);
}

} // namespace masters
