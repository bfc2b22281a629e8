/*
 * Shows the supplier orders behind the window's current material through a chain of linked
 * datasets. The material in m_needs selects the lines in LOGFRNENC, the current line's ENCNRO
 * selects the header in FRNENCMAS, and the header's ENCNRO selects its lines in FRNENCDET, so a
 * move in one dataset carries down to those below it. The constructor sets up queries, links and
 * widgets; open() then supplies the user and reads the data, and has to run again after a
 * calculation. Edits and grids draw on the datasets directly, while showTotal fills the total
 * label by hand.
 */
#include "planning/supplier_order_page.h"

#include "planning/pre_selection_grid.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "session/session.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/look.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace planning {

using namespace Qt::StringLiterals;

namespace {

const data::DisplayFormat kQuantity = data::DisplayFormat::number(u"#,##0.000"_s);

// A read-only edit showing a field of `dataset`, captioned, in the grid's row.
ui::DbEdit *addField(QGridLayout *grid, int row, int column, const QString &caption, data::Dataset &dataset,
                     const QString &field, const char *name, const data::DisplayFormat &format = {})
{
    // While the layout belongs to no widget, as with the totals, the edit and its label start
    // without a parent; adding the layout to the page's layout gives them one.
    auto *edit = new ui::DbEdit(grid->parentWidget());
    edit->setObjectName(QLatin1String(name));
    edit->bind(&dataset, field);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // Plain is the default and means that the caller asked for no format.
    if (format.kind != data::DisplayFormat::Kind::Plain) edit->setDisplayFormat(format);
    // The caption takes the given column and the edit the next, so callers step by two (0, 2, 4).
    // An empty caption leaves its column blank.
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, grid->parentWidget());
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
    }
    grid->addWidget(edit, row, column + 1);
    return edit;
}

} // namespace

// 30 days, type FT, description Fatura and a discount of 2 give "30 FT Fatura 2%"; with a discount
// of 0 the text ends at Fatura.
QString paymentTermText(const QVariant &days, const QString &documentType, const QString &description,
                        double discount)
{
    // A discount alone makes no term. When only the days are missing they print as 0.
    if (days.isNull() && documentType.isEmpty() && description.isEmpty()) return {};
    QString text = data::locale().toString(days.toDouble()) + u' ' + documentType + u' ' + description;
    if (discount > 0) text += u' ' + data::locale().toString(discount) + u'%';
    return text;
}

// LOGFRNENC is read over the kProgram connection and the order itself over kCommercial; the two
// are linked as master and detail instead of being joined in one statement.
SupplierOrderPage::SupplierOrderPage(data::Dataset &needs, QWidget *parent)
    : QWidget(parent),
      LOGFRNENC(QLatin1String(data::kProgram)),
      FRNENCMAS(QLatin1String(data::kCommercial)),
      FRNENCDET(QLatin1String(data::kCommercial)),
      m_needs(needs)
{
    // The supplier lines keep the letter case of the supplier order; the material is matched as
    // the calculation matched it.
    LOGFRNENC.setSql(u"SELECT * FROM LOGFRNENC WHERE UTIL = :WUtil"
                     " AND CODIGOMP COLLATE SQL_Latin1_General_CP1_CI_AS = :ARTIGO"
                     " ORDER BY CODIGOMP, ENCNRO, ENCDETAIL"_s);
    LOGFRNENC.setTable(u"LOGFRNENC"_s);
    // Fills :ARTIGO from the current material. :WUtil comes from no master and is set in open().
    LOGFRNENC.setMaster(&m_needs, u"ARTIGO"_s);
    // The order's header with the town of its postal code and its payment term.
    FRNENCMAS.setSql(u"SELECT M.*, P.LOCALIDADE, T.NRDIAS, T.TIPDOC, T.DESCRI, T.PRCDESC FROM FRNENCMAS M"
                     " LEFT JOIN CODPOSTAL P ON P.CODPOSTAL = M.CODPOSTAL"
                     " LEFT JOIN CNDPGT T ON T.CODIGO = M.CNDPGT WHERE M.ENCNRO = :ENCNRO"_s);
    FRNENCMAS.setTable(u"FRNENCMAS"_s);
    FRNENCMAS.setMaster(&LOGFRNENC, u"ENCNRO"_s);
    FRNENCMAS.addCalculatedField(u"CNDPGTDES"_s, data::FieldType::Text, [](const data::Dataset &ds, int row) {
        // The left join leaves both fields null when no payment term matches. A term with just one
        // of them still gets its text.
        if (ds.value(row, u"TIPDOC"_s).isNull() && ds.value(row, u"NRDIAS"_s).isNull()) return QVariant(QString());
        return QVariant(paymentTermText(ds.value(row, u"NRDIAS"_s), ds.value(row, u"TIPDOC"_s).toString(),
                                        ds.value(row, u"DESCRI"_s).toString(), ds.value(row, u"PRCDESC"_s).toDouble()));
    });
    FRNENCDET.setSql(u"SELECT * FROM FRNENCDET WHERE ENCNRO = :ENCNRO ORDER BY DETAIL"_s);
    FRNENCDET.setTable(u"FRNENCDET"_s);
    FRNENCDET.setMaster(&FRNENCMAS, u"ENCNRO"_s);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(u"Artigo : "_s, this), 0, 0);
    auto *code = new ui::DbEdit(this);
    code->setObjectName(u"Edit_CodigoMP"_s);
    code->bind(&m_needs, u"ARTIGO"_s);
    auto *name = new ui::DbEdit(this);
    name->setObjectName(u"Edit_DesignMP"_s);
    name->bind(&m_needs, u"DESIGN"_s);
    for (ui::DbEdit *e : {code, name}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    top->addWidget(code, 0, 1);
    top->addWidget(name, 0, 2);
    top->addWidget(new QLabel(u"Total Encomendas Fornecedores :"_s, this), 1, 0, 1, 2);
    top->addWidget(new QLabel(u"Tot : "_s, this), 1, 2, Qt::AlignRight);
    Label_TotEncFrn = new QLabel(this);
    Label_TotEncFrn->setObjectName(u"Label_TotEncFrn"_s);
    Label_TotEncFrn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(Label_TotEncFrn, 1, 3);
    // The label is bound to no field, so it listens for both a move to another material and a
    // reset, which can put new data under the same row number.
    connect(&m_needs, &data::Dataset::currentRowChanged, this, &SupplierOrderPage::showTotal);
    connect(&m_needs, &data::Dataset::reset, this, &SupplierOrderPage::showTotal);

    TbFornec = new QTabWidget(this);
    TbFornec->setObjectName(u"TbFornec"_s);
    DBGrid35 = new ui::DbGrid(TbFornec);
    DBGrid35->setObjectName(u"DBGrid35"_s);
    DBGrid35->addExport();
    auto *lines = new data::DatasetModel(&LOGFRNENC, DBGrid35);
    lines->addColumn(u"ENCNRO"_s, u"N/Enc.Nº"_s);
    lines->addColumn(u"DATEMI"_s, u"Emissão"_s, data::DisplayFormat::date());
    lines->addColumn(u"DATAENTRG"_s, u"Dat.Entrg"_s, data::DisplayFormat::date());
    lines->addColumn(u"FRNNRO"_s, u"Forn.Nº"_s);
    lines->addColumn(u"FRNNOME"_s, u"Nome Fornecedor"_s);
    lines->addColumn(u"QTDENC"_s, u"Qtd.Enc"_s, kQuantity);
    lines->addColumn(u"QTDCAR"_s, u"Carteira"_s, kQuantity);
    DBGrid35->setModel(lines);
    fitColumnsToRows(DBGrid35);
    TbFornec->addTab(DBGrid35, u"Enc.Fornecedores"_s);
    // Comes after TbFornec and the dataset set-up, because the page is created as a child of the
    // one and binds to the other.
    TbFornec->addTab(buildOrderPage(), u"N/ Encomenda"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TbFornec, 1);
}

QWidget *SupplierOrderPage::buildOrderPage()
{
    auto *page = new QWidget(TbFornec);
    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    auto *header = new QWidget(page);
    // Done before the fields are added, so that addField finds the header as the layout's widget
    // and parents the edits to it.
    header->setLayout(fields);
    ui::paintBackground(header, ui::kWindowColour);
    data::Dataset &m = FRNENCMAS;
    addField(fields, 0, 0, u"Fornecedor Nº :"_s, m, u"FRNNRO"_s, "Edit_FrnNro");
    addField(fields, 0, 2, u"Nome :"_s, m, u"FRNNOM"_s, "Edit_FrnNom")->setMinimumWidth(320);
    addField(fields, 1, 0, u"Morada :"_s, m, u"MORADA1"_s, "Edit_Morada1");
    addField(fields, 2, 0, {}, m, u"MORADA2"_s, "Edit_Morada2");
    addField(fields, 3, 0, u"Cód.Postal :"_s, m, u"CODPOSTAL"_s, "Edit_CodPostal");
    addField(fields, 3, 2, {}, m, u"LOCALIDADE"_s, "Edit_Localidade");
    addField(fields, 4, 0, u"N.I.F. :"_s, m, u"NIF"_s, "Edit_Nif");
    addField(fields, 4, 2, u"Código Desconto :"_s, m, u"CODDES"_s, "Edit_CodDes");
    addField(fields, 5, 0, u"% Desc.Fixo :"_s, m, u"DESFIX"_s, "Edit_DesFix");
    addField(fields, 5, 2, u"Cond.Pagto :"_s, m, u"CNDPGT"_s, "Edit_CndPgt");
    addField(fields, 5, 4, {}, m, u"CNDPGTDES"_s, "Edit_CndPgtDes");
    addField(fields, 6, 0, u"Moeda : "_s, m, u"MOEDA"_s, "Edit_Moeda");
    addField(fields, 6, 2, u"Câmbio : "_s, m, u"CAMBIO"_s, "Edit_Cambio");
    addField(fields, 7, 0, u"N/Encomenda Nº :"_s, m, u"ENCNRO"_s, "Edit_EncNro");
    addField(fields, 7, 2, {}, m, u"DATEMI"_s, "Edit_DatEmi", data::DisplayFormat::date());

    DBGrid36 = new ui::DbGrid(page);
    DBGrid36->setObjectName(u"DBGrid36"_s);
    DBGrid36->addExport();
    auto *model = new data::DatasetModel(&FRNENCDET, DBGrid36);
    model->addColumn(u"ARTIGO"_s, u"Artigo"_s);
    model->addColumn(u"DESIGNACAO"_s, u"Designação"_s);
    model->addColumn(u"DATAENTRG"_s, u"Data Entrg."_s, data::DisplayFormat::date());
    model->addColumn(u"QUANTID"_s, u"Qtd.Enc."_s, kQuantity);
    model->addColumn(u"UNVEND"_s, u"Un."_s);
    model->addColumn(u"PRCDESCRI"_s, u"Descto"_s);
    model->addColumn(u"PRECOVENDA"_s, u"Preço €"_s, data::DisplayFormat::currency());
    model->addColumn(u"VALLIQUIDO"_s, u"Valor €"_s, data::DisplayFormat::currency());
    model->addColumn(u"PRECOEST"_s, u"Preço (Moe)"_s, data::DisplayFormat::number(u"#,##0.00"_s));
    model->addColumn(u"VALILIQUIDO_EST"_s, u"Valor (Moe)"_s, data::DisplayFormat::number(u"#,##0.00"_s));
    DBGrid36->setModel(model);
    fitColumnsToRows(DBGrid36);

    auto *totals = new QGridLayout;
    const data::DisplayFormat money = data::DisplayFormat::number(u"#,##0.00"_s);
    addField(totals, 0, 0, u"Quant."_s, m, u"TOTQTD"_s, "Edit_TotQtd", kQuantity);
    addField(totals, 0, 2, u"Mercadoria"_s, m, u"VALMERC"_s, "Edit_ValMerc", data::DisplayFormat::currency());
    addField(totals, 0, 4, u"Desconto"_s, m, u"VALDESC"_s, "Edit_ValDesc", data::DisplayFormat::currency());
    addField(totals, 0, 6, u"Valor Total"_s, m, u"VALTOT"_s, "Edit_ValTot", data::DisplayFormat::currency());
    // Starts at column 2, so each _EST amount stands under its counterpart of row 0.
    addField(totals, 1, 2, u"Mercadoria"_s, m, u"VALMERC_EST"_s, "Edit_ValMercEst", money);
    addField(totals, 1, 4, u"Desconto"_s, m, u"VALDESC_EST"_s, "Edit_ValDescEst", money);
    addField(totals, 1, 6, u"Valor Total"_s, m, u"VALTOT_EST"_s, "Edit_ValTotEst", money);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(header);
    // Only the grid has a stretch factor, so it takes the spare height.
    layout->addWidget(DBGrid36, 1);
    DBGrid36->setMinimumHeight(140);
    layout->addLayout(totals);
    return page;
}

// The user must be set before the query is opened. Datasets open from master to detail, each
// finding its master open. On a later call they are open already, and refresh() is what brings in
// the lines of the new calculation.
void SupplierOrderPage::open()
{
    LOGFRNENC.setParam(u"WUtil"_s, session::current().WUtil);
    if (!LOGFRNENC.isOpen()) LOGFRNENC.open();
    if (!FRNENCMAS.isOpen()) FRNENCMAS.open();
    if (!FRNENCDET.isOpen()) FRNENCDET.open();
    LOGFRNENC.refresh();
    showTotal();
}

// Closes details before their masters. m_needs belongs to the window and is left as it is, so the
// total clears only if the window has closed it or it has no current row.
void SupplierOrderPage::close()
{
    FRNENCDET.close();
    FRNENCMAS.close();
    LOGFRNENC.close();
    showTotal();
}

void SupplierOrderPage::showTotal()
{
    // An open dataset can still be empty, so the row is tested too. Without a row the label is
    // blank; a material with a null total shows zero with three decimals.
    const bool row = m_needs.isOpen() && m_needs.currentRow() >= 0;
    Label_TotEncFrn->setText(row ? data::locale().toString(m_needs.value(u"QTDENCFRN"_s).toDouble(), 'f', 3)
                                 : QString());
}

} // namespace planning
