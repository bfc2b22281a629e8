// TTESSF020 (design preparation window), TTESSFSPR020 (its search/print dialog), TTESSFPR020
// (its report).
#include "techdata/designs.h"

#include "data/connections.h"
#include "data/dataset_model.h"
#include "data/tess_module.h"
#include "masters/designations.h"
#include "masters/lookup_keys.h"
#include "masters/print_types.h"
#include "reports/listing_bands.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QPalette>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace techdata {

using namespace Qt::StringLiterals;
using masters::MustExist;
using masters::WindowDescription;

namespace {

// Looks the dataset up on each call. The window's description is built once and keeps this
// function, not a reference to a dataset, so each use reaches the module that is live at that
// moment.
data::Dataset &designs()
{
    return data::TDTTESS::live().DESENHO;
}

data::Dataset &printTypes()
{
    return data::TDTTESS::live().TIPOESTAMP;
}

// The window open now, whose lists hold the customers.
TTESSF020 *s_window = nullptr;

// The customers belong to the window and not to the shared module, so the rule of Edit_CliNro
// reaches them through s_window. With no window open there is no list to return, and the call
// throws rather than dereference a null pointer.
data::Dataset &customers()
{
    if (!s_window) throw data::DatabaseError(u"A janela dos desenhos não está aberta."_s);
    return s_window->CLIENTES1;
}

// The same limit twice: as the text that fills the upper bound fields and as the number that
// OpenDesenhos() clamps to. Both have to change together, and with them the maximum code in the
// window's description, or the full range would no longer cover every number a design can take.
const QString kHighest = u"999999999"_s;
constexpr qlonglong kHighestCode = 999999999;

// Edit_PrecoEstampExit: a price must be given and not be 0.
void checkPrintPrice(masters::MaintenanceWindow &window, ui::FocusMove &move)
{
    // The value is read from the row, not from the text of the field. An empty price is tested
    // apart from 0 because a null variant also converts to 0; both are refused, so that "12,5"
    // passes while "0" holds the focus in the field.
    const QVariant price = window.currentValue(u"PRECOESTAMP"_s);
    if (price.isNull() || price.toDouble() == 0) window.refuse(move, u"Preço do Estampado Inválido ..."_s);
}

void showDialog(QWidget *window)
{
    // The report form has to exist before the dialog is asked for: without it, or with a window of
    // another class, nothing is shown. The dialog keeps references to both, which is sound because
    // it lives on this stack frame and showModal() returns before it goes.
    TTESSFPR020 *report = TTESSFPR020::instance();
    auto *designWindow = qobject_cast<TTESSF020 *>(window);
    if (!report || !designWindow) return;
    TTESSFSPR020 dialog(*report, *designWindow);
    // The window's own statement stays: the dialog lists through the report's query.
    dialog.StatusBar->setPanelText(1, session::current().footerMark);
    ui::prompter().showModal(dialog);
}

// The box of `size` with the image scaled into it, its aspect kept, centred on white.
QImage fitted(const QImage &image, const QSize &size)
{
    // The result has the size asked for, whatever the image's proportions. For a box of 224 x 176
    // an image of 400 x 300 is scaled to 224 x 168 and drawn at x = 0, y = (176 - 168) / 2 = 4,
    // which leaves a white strip of 4 dots above and below. A null image gives a plain white box.
    QImage box(size, QImage::Format_RGB32);
    box.fill(Qt::white);
    if (image.isNull()) return box;
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&box);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return box;
}

} // namespace

// --- TTESSF020 ---

const WindowDescription &TTESSF020::description()
{
    const auto price = data::DisplayFormat::currency();
    const QString yesNo = u"Digite [S ... N] ..."_s;
    // Built on the first call and shared by later ones, so it may hold only what does not depend
    // on one window: functions that find the datasets, texts and formats. The field names given
    // here are the ones that edit() looks up in the constructor, and CLISIGLA and ESTAMPDESIGN in
    // the grid have to be fields of the dataset beside the columns of DESENHO.
    static const WindowDescription d{
        .objectName = u"TTESSF020"_s,
        .caption = u"Preparação do Desenho"_s,
        .table = u"DESENHO"_s,
        .dataset = designs,
        .program = u"Preparacao do Desenho"_s,
        .chapter = u"Fichas Tecnicas"_s,
        // A new design's number leads to its creation date; the number of a stored one is never edited.
        .designationName = u"Edit_Data"_s,
        .designationCaption = u"Data Criação : "_s,
        .designationWidth = 90,
        .designationColumn = u"DATA"_s,
        .designationRequired = false,
        .deleteQuestion = u"Eliminação !!! Confirma ?"_s,
        .code = {.maximum = 999999999, .duplicateMessage = u"Registo já foi aberto ... <ENTER>"_s},
        .fields =
            {
                {.name = u"Edit_NroCores"_s, .column = u"NROCORES"_s, .caption = u"Nº de Côres : "_s, .width = 40},
                {.name = u"Edit_Largura"_s, .column = u"LARGURA"_s, .caption = u"LxC (Cm) : "_s, .width = 50},
                {.name = u"Edit_Comprim"_s,
                 .column = u"COMPRIM"_s,
                 .caption = u"x"_s,
                 .width = 50,
                 .sameLine = true},
                {.name = u"Edit_TipoEstamp"_s,
                 .column = u"TIPOESTAMP"_s,
                 .caption = u"Tipo Estampado : "_s,
                 .hint = u"Tecla <INS>, Localizar Tipo de Estampado ..."_s,
                 .width = 50,
                 .rule = MustExist{.referenced = printTypes,
                                   .message = u"Tipo de Estampado Inexistente ..."_s,
                                   .emptyMessage = u"Tipo de Estampado Inválido ..."_s,
                                   .zeroIsEmpty = true,
                                   .label = u"Label_TipoEstamp"_s},
                 .validText = u"1"_s},
                {.name = u"Edit_CliNro"_s,
                 .column = u"CLINRO"_s,
                 .caption = u"Cliente Nº : "_s,
                 .hint = u"Tecla <INS>, Procura Numérica - CTRL+<INS>, Procura Alfabética ..."_s,
                 .width = 70,
                 .rule = MustExist{.referenced = customers,
                                   .message = u"Cliente Inexistente ..."_s,
                                   .emptyMessage = u"Cliente Inválido ..."_s,
                                   .zeroIsEmpty = true,
                                   .label = u"Label_CliNome"_s,
                                   .nameField = u"NOME"_s},
                 .validText = u"1"_s},
                {.name = u"Edit_Desenv"_s,
                 .column = u"DESENV"_s,
                 .caption = u"Desenvolimento : "_s,
                 .hint = yesNo,
                 .width = 30,
                 .upperCase = true,
                 .rule = masters::OneOf{{u"S"_s, u"N"_s}, {}}},
                {.name = u"Edit_Gravacao"_s,
                 .column = u"GRAVACAO"_s,
                 .caption = u"Gravação : "_s,
                 .hint = yesNo,
                 .width = 30,
                 .upperCase = true,
                 .rule = masters::OneOf{{u"S"_s, u"N"_s}, {}}},
                {.name = u"Edit_PrecoEstamp"_s,
                 .column = u"PRECOESTAMP"_s,
                 .caption = u"Preço Estampado : "_s,
                 .width = 100,
                 .format = price,
                 .rule = masters::SpecialCheck(checkPrintPrice),
                 .validText = u"12,5"_s},
                {.name = u"Edit_PrecoDesenvol"_s,
                 .column = u"PRECODESENVOL"_s,
                 .caption = u"Preço Des. (Grav.+Des.) : "_s,
                 .width = 100,
                 .format = price},
                {.name = u"Edit_Observ1"_s, .column = u"OBSERV1"_s, .caption = u"Observações : "_s, .width = 260},
                {.name = u"Edit_Observ2"_s, .column = u"OBSERV2"_s, .caption = {}, .width = 260},
            },
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"DATA"_s, .title = u"Dt.Criação"_s, .centredTitle = true},
                {.field = u"NROCORES"_s, .title = u"Côres"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"CLISIGLA"_s, .title = u"Cliente"_s, .highlightedTitle = true},
                {.field = u"ESTAMPDESIGN"_s, .title = u"Estampado"_s},
                {.field = u"PRECOESTAMP"_s, .title = u"Preço Estamp"_s, .format = price},
                {.field = u"PRECODESENVOL"_s, .title = u"Preço Desenv."_s, .format = price},
            },
        .print = {.dialog = u"TTESSFSPR020"_s, .withOrder = false, .show = showDialog},
        .departures = {.withTerminar = false, .footerPanel = false},
    };
    return d;
}

TTESSF020::TTESSF020(QWidget *parent)
    : DescribedWindow(parent), CLIENTES1(QLatin1String(data::kCommercial)), CLIENTES2(QLatin1String(data::kCommercial))
{
    // From here customers() answers with this window's CLIENTES1. The two lists hold the same
    // customers in different orders: CLIENTES1 by number, for the field's rule and the Insert
    // search, and CLIENTES2 by name, for the Ctrl+Insert search.
    s_window = this;
    CLIENTES1.setObjectName(u"CLIENTES1"_s);
    CLIENTES1.setSql(u"Select CODIGO, NOME From CLIENTES Order By CODIGO"_s);
    CLIENTES2.setObjectName(u"CLIENTES2"_s);
    CLIENTES2.setSql(u"Select CODIGO, NOME From CLIENTES Order By NOME"_s);

    ui::DbEdit *printType = edit(u"Edit_TipoEstamp"_s);
    BotTipoEstamp = ui::actionButton(this, u"BotTipoEstamp"_s, u"..."_s, u"Tabela de Estampados"_s);
    BotTipoEstamp->setStatusTip(u"Tabela de Estampados"_s);
    lineOf(printType)->insertWidget(1, BotTipoEstamp);
    connect(BotTipoEstamp, &QToolButton::clicked, this, [this] { BotTipoEstampClick(); });
    addLookup(printType, u"Localizar"_s, QKeySequence(Qt::Key_Insert), [this, printType] {
        data::Dataset &types = printTypes();
        if (!types.isOpen() || !ui::prompter().lookup(types, {{u"CODIGO"_s, u"Código"_s}, {u"DESIGNACAO"_s, u"Designação"_s}}))
            return;
        // A row that is only being browsed has to enter editing before it takes a value; one
        // already being edited or inserted keeps its state. The name beside the field is set by
        // hand because the value arrives from the list and not through typing in the field.
        if (dataset().state() == data::Dataset::State::Browse) dataset().edit();
        dataset().setValue(u"TIPOESTAMP"_s, types.value(u"CODIGO"_s));
        designationLabel(printType)->setText(types.value(u"DESIGNACAO"_s).toString());
    });
    ui::DbEdit *customer = edit(u"Edit_CliNro"_s);
    addLookup(customer, u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { chooseCustomer(CLIENTES1); });
    addLookup(customer, u"Procura Alfabética"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
              [this] { chooseCustomer(CLIENTES2); });

    // The photograph box with its two buttons, at the right of the fields.
    auto *photo = new QWidget(Edit_Codigo->parentWidget());
    auto *photoLayout = new QVBoxLayout(photo);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    M1 = new QLabel(photo);
    M1->setObjectName(u"M1"_s);
    // The fixed size keeps the form still while photographs of different proportions come and go:
    // showPhotograph() scales each one to the room inside the frame. The white background shows
    // around an image that does not fill the square, and alone when the design has no photograph.
    M1->setFixedSize(105, 105);
    M1->setFrameShape(QFrame::Box);
    M1->setAlignment(Qt::AlignCenter);
    M1->setAutoFillBackground(true);
    QPalette white = M1->palette();
    white.setColor(QPalette::Window, Qt::white);
    M1->setPalette(white);
    BotLocalizar = ui::actionButton(photo, u"BotLocalizar"_s, u"Localizar"_s, u"Localizar Fotografia"_s,
                                    QStyle::SP_DialogOpenButton);
    BotDeleteFoto = ui::actionButton(photo, u"BotDeleteFoto"_s, u"Eliminar"_s, u"Eliminar Fotografia"_s,
                                     QStyle::SP_TrashIcon);
    for (QToolButton *b : {BotLocalizar, BotDeleteFoto})
        b->setStatusTip(b->toolTip());
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(BotLocalizar);
    photoButtons->addWidget(BotDeleteFoto);
    photoLayout->addWidget(M1, 0, Qt::AlignHCenter);
    photoLayout->addLayout(photoButtons);
    photoLayout->addStretch(1);
    // Placed after the fields are in the layout, so that rowCount() covers their rows and the box
    // stands beside them all instead of stretching the first one. Column 1 takes the spare width,
    // which pushes the box to the right edge.
    fieldsLayout()->addWidget(photo, 0, 2, fieldsLayout()->rowCount(), 1, Qt::AlignTop | Qt::AlignRight);
    fieldsLayout()->setColumnStretch(1, 1);
    connect(BotLocalizar, &QToolButton::clicked, this, [this] { BotLocalizarClick(); });
    connect(BotDeleteFoto, &QToolButton::clicked, this, [this] { BotDeleteFotoClick(); });
}

// Closing happens here, while the members and overrides of this class still exist; in the base
// destructor the customer lists would already be gone. The pointer is cleared only when it still
// names this window, so that a window opened later does not lose its registration when an earlier
// one is destroyed.
TTESSF020::~TTESSF020()
{
    // The customer lists go with the window: the window closes first.
    lifeCycle().ensureClosed();
    if (s_window == this) s_window = nullptr;
}

void TTESSF020::openDatasets()
{
    // The base class knows the datasets named in the description, and CLIENTES2 is not among them,
    // so it is opened here and closed in closeDatasets(). The test lets the method run again while
    // the list is already open.
    if (!CLIENTES2.isOpen()) CLIENTES2.open();
    MaintenanceWindow::openDatasets(); // the designs, the print types and CLIENTES1
}

void TTESSF020::closeDatasets()
{
    MaintenanceWindow::closeDatasets();
    CLIENTES2.close();
}

void TTESSF020::newRowDefaults()
{
    // Proposes the session's WData as the creation date of a new design. The other fields are left
    // as the new row gives them.
    dataset().setValue(u"DATA"_s, session::current().WData);
}

void TTESSF020::chooseCustomer(data::Dataset &list)
{
    // Shared by both customer searches, which differ only in the order of the list handed in. A
    // closed list or a cancelled search leaves the row untouched; otherwise the chosen number goes
    // into CLINRO and the name beside the field follows it at once.
    if (!list.isOpen() || !ui::prompter().lookup(list, {{u"CODIGO"_s, u"Cliente Nº"_s}, {u"NOME"_s, u"Nome"_s}})) return;
    if (dataset().state() == data::Dataset::State::Browse) dataset().edit();
    dataset().setValue(u"CLINRO"_s, list.value(u"CODIGO"_s));
    designationLabel(edit(u"Edit_CliNro"_s))->setText(list.value(u"NOME"_s).toString());
}

void TTESSF020::Edit_Codigo1Change()
{
    // Cleared before anything else, so that the photograph of the previous design never stands
    // beside a new number, not even when the method returns early. While insertFlag is not 0 the
    // box stays empty; otherwise the image is looked up by the number of the current row, once the
    // base class has handled the change.
    M1->clear();
    MaintenanceWindow::Edit_Codigo1Change();
    if (windowState().insertFlag != 0) return;
    const QVariant code = currentValue(u"CODIGO"_s);
    if (!code.isNull()) showPhotograph(code.toLongLong());
}

DesignPhotograph TTESSF020::photographs()
{
    // Made afresh from the session for each use, so that a change of folder or extension there
    // counts from the next call. The printed listing calls it too, without a window, and so finds
    // the same files as the screen.
    const session::Session &s = session::current();
    return DesignPhotograph(s.WPathFoto, s.WExtFoto);
}

void TTESSF020::showPhotograph(qlonglong design)
{
    // A null image stands for each way of having none: no folder, a refused extension, no file, or
    // one that cannot be read. The box is then emptied without a message, since a design without a
    // photograph is an ordinary case.
    const QImage image = photographs().imageOf(design);
    if (image.isNull()) {
        M1->clear();
        return;
    }
    const QSize room = M1->contentsRect().size();
    M1->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TTESSF020::BotTipoEstampClick()
{
    // Closed while the other window maintains the print types, and opened again afterwards, so
    // that types added, renamed or deleted there are read anew. Without this the search and the
    // name beside the field would go on showing the old rows.
    printTypes().close();
    {
        // The report form first, the window freed before it.
        auto report = std::make_unique<masters::TTESSFPR006>();
        auto window = std::make_unique<masters::TTESSF006>(this);
        ui::prompter().showModal(*window);
    }
    // A failure to reopen is shown here and does not leave the click handler as an exception.
    try {
        printTypes().open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // The name beside the field follows the print types as they now are.
    if (QLabel *label = designationLabel(edit(u"Edit_TipoEstamp"_s)))
        masters::Designation{.dataset = printTypes}.show(label, currentValue(u"TIPOESTAMP"_s));
}

void TTESSF020::BotLocalizarClick()
{
    bool ok = false;
    // The number comes from the text in the code field and not from the row, so a photograph can
    // be given to a design as soon as its number is typed. Text that is no number, 0 and negative
    // numbers are turned away, because the number becomes the file's name.
    const qlonglong design = data::locale().toLongLong(Edit_Codigo->text().trimmed(), &ok);
    if (!ok || design <= 0) {
        ui::prompter().beep();
        setHint(u"O Desenho ainda não foi referenciado ..."_s);
        return;
    }
    const DesignPhotograph place = photographs();
    // Asked before the refusal, so that a missing folder gives its own hint. Both tests come
    // before the question about replacing and before the file dialog: the user is not asked to
    // choose a file that could not be stored.
    if (!place.hasFolder()) {
        ui::prompter().beep();
        setHint(u"Ainda não indicou a Localização do Arquivo ..."_s);
        return;
    }
    if (!place.refusal().isEmpty()) {
        ui::prompter().beep();
        ui::prompter().message(place.refusal());
        return;
    }
    if (place.existsFor(design) && !ui::prompter().confirm(u"Esta Fotografia já existe !!! Deseja Continuar ?"_s))
        return;
    // The extension ".Bmp" exactly offers bitmaps; any other, JPEG files.
    const QString filter = session::current().WExtFoto == u".Bmp" ? u"All Files (*.Bmp)|*.Bmp"_s
                                                                   : u"All Files (*.Jpg)|*.Jpg"_s;
    const QString folder = QFileInfo(place.fileOf(design)).absolutePath();
    // The dialog starts in the photograph folder only when that folder exists. On the first
    // photograph it may not, and an empty directory is passed instead; copyFrom() creates the
    // folder when the copy is made.
    const QString chosen = ui::prompter().chooseFile(
        {.caption = u"Localizar Fotografia"_s, .directory = QFileInfo(folder).isDir() ? folder : QString(), .filter = filter});
    if (chosen.isEmpty()) return;
    if (const QString failure = place.copyFrom(chosen, design); !failure.isEmpty()) {
        ui::prompter().beep();
        ui::prompter().message(failure);
    }
    // Shown after a failure as well: copyFrom() leaves the old file in place when it cannot
    // finish, so the box goes on showing what is really stored. After a success the file is read
    // back, which also reveals a chosen file that is no readable image, since the box then stays
    // empty.
    showPhotograph(design);
}

void TTESSF020::BotDeleteFotoClick()
{
    if (!ui::prompter().confirm(u"Eliminação de Fotografia !!! Confirma ?"_s)) return;
    // Unlike the search for a file, which takes the typed number, the deletion takes the number of
    // the current row, so it acts on the design that the window holds. Without a row there is no
    // number and nothing happens.
    const QVariant code = currentValue(u"CODIGO"_s);
    if (code.isNull()) return;
    const DesignPhotograph place = photographs();
    if (!place.refusal().isEmpty()) {
        ui::prompter().beep();
        ui::prompter().message(place.refusal());
        return;
    }
    if (!place.hasFolder()) {
        ui::prompter().beep();
        setHint(u"Ainda não indicou a Localização do Arquivo ..."_s);
        return;
    }
    const qlonglong design = code.toLongLong();
    // A missing file is told apart from one that cannot be deleted: here the message names the
    // file that was looked for, while remove() below reports the system's own reason, such as a
    // lack of permission.
    if (!place.existsFor(design)) {
        ui::prompter().message(u"Ficheiro : "_s + QDir::toNativeSeparators(place.fileOf(design)) +
                               u", Não foi encontrado"_s);
        return;
    }
    if (const QString failure = place.remove(design); !failure.isEmpty()) {
        ui::prompter().beep();
        ui::prompter().message(failure);
    }
    // Reads the file again instead of just clearing the box: after a deletion there is none and
    // the box empties, while after a failed one the photograph is still there and stays visible.
    showPhotograph(design);
}

// --- TTESSFPR020 ---

namespace {

// The listing: the designs within the three ranges, each with its print type's name and its
// customer, on the commercial connection.
const QString kListing = u"SELECT DES.CODIGO, DES.DATA, DES.NROCORES, DES.TIPOESTAMP, TE.DESIGNACAO AS ESTAMPDESIGN,"
                         " DES.CLINRO, CLI.NOME AS CLINOME, CLI.SIGLA AS CLISIGLA, DES.PRECOESTAMP,"
                         " DES.PRECODESENVOL, DES.OBSERV1, DES.OBSERV2, DES.COMPRIM, DES.LARGURA, DES.DESENV,"
                         " DES.GRAVACAO"
                         " FROM TESSARIL..DESENHO DES"
                         " INNER JOIN TESSARIL..TIPOESTAMP TE ON TE.CODIGO=DES.TIPOESTAMP"
                         " INNER JOIN CLIENTES CLI ON CLI.CODIGO=DES.CLINRO"
                         " WHERE DES.CODIGO BETWEEN :Codigo1 AND :Codigo2"
                         // A small-integer column: compared as an integer, so that the bound
                         // 999999999 is no small integer out of range for the server.
                         " AND CAST(DES.TIPOESTAMP AS INTEGER) BETWEEN :TipoEstamp1 AND :TipoEstamp2"
                         " AND DES.CLINRO BETWEEN :CliNro1 AND :CliNro2"
                         " ORDER BY "_s;
// One row for each range of the dialog, in the order design, print type, customer, with the lower
// bound before the upper. boundEdit(), m_bounds and the captions of the dialog use the same two
// indexes, so a change of order here has to be made in all of them and must keep the names of the
// statement's parameters.
const char *const kBoundParams[3][2] = {
    {"Codigo1", "Codigo2"}, {"TipoEstamp1", "TipoEstamp2"}, {"CliNro1", "CliNro2"}};
// The order of the listing and its caption share one index: OpenDesenhos() appends kOrders[order]
// to the statement and hands the same number to the report, where addBands() picks the caption.
// Reordering one array alone would print a heading that contradicts the lines.
const QString kOrders[3] = {u"DES.CODIGO"_s, u"TE.DESIGNACAO"_s, u"CLI.SIGLA"_s};
const QString kOrderCaptions[3] = {u"Ord.por Desenho"_s, u"Ord.por Estampado"_s, u"Ord.por Cliente"_s};

// The two prices are amounts of money, printed as the window shows them.
QString currencyText(const reports::BandPrint &p, const QString &field)
{
    // An empty price prints as a blank; without the test the null would convert to 0 and print as
    // an amount of zero.
    const QVariant v = p.value(field);
    return v.isNull() ? QString() : data::formatCurrency(v.toDouble());
}

masters::ListingLayout designListing()
{
    using reports::Column;
    using reports::Format;
    // LXC is no field of the query but is put together for each line from LARGURA and COMPRIM: 50
    // and 70 give "50 x 70". The two prices are computed under their own field names, so that
    // their columns show the currency text in place of the bare number.
    return {
        .title = u"Desenhos"_s,
        .documentName = u"Preparação do Desenho"_s,
        // Ten columns of long titles: in a smaller type they fit the portrait page.
        .columns = {Column{u"Código"_s, u"CODIGO"_s, 9, Qt::AlignRight, Format::integer()},
                    Column{u"Data"_s, u"DATA"_s, 12, Qt::AlignLeft, Format::date()},
                    Column{u"Nº Côres"_s, u"NROCORES"_s, 0, Qt::AlignCenter, Format::integer()},
                    Column{u"T i p o  d e  E s t a m p a d o "_s, u"ESTAMPDESIGN"_s, 0},
                    Column{u"Nome do Cliente"_s, u"CLISIGLA"_s, 0},
                    Column{u"Preço Desenv."_s, u"PRECODESENVOL"_s, 0, Qt::AlignRight},
                    Column{u"Preço Estamp."_s, u"PRECOESTAMP"_s, 0, Qt::AlignRight},
                    Column{u"Largura x Compri"_s, u"LXC"_s, 0, Qt::AlignCenter},
                    Column{u"Desenv"_s, u"DESENV"_s, 0, Qt::AlignCenter},
                    Column{u"Gravado"_s, u"GRAVACAO"_s, 0, Qt::AlignCenter}},
        .pointSize = 6,
        .computed = {{u"LXC"_s,
                      [](const reports::BandPrint &p) {
                          return p.value(u"LARGURA"_s).toString() + u" x "_s + p.value(u"COMPRIM"_s).toString();
                      }},
                     {u"PRECODESENVOL"_s, [](const reports::BandPrint &p) { return currencyText(p, u"PRECODESENVOL"_s); }},
                     {u"PRECOESTAMP"_s, [](const reports::BandPrint &p) { return currencyText(p, u"PRECOESTAMP"_s); }}},
    };
}

} // namespace

DesignListingQuery::DesignListingQuery() : DESENHO(QLatin1String(data::kCommercial))
{
    // Gives the query a full statement and all six bounds from the start, so that it can be opened
    // before any dialog has set it. It runs on the commercial connection, where CLIENTES needs no
    // prefix. The inner joins leave out a design whose print type or customer has no row.
    DESENHO.setObjectName(u"DESENHO"_s);
    DESENHO.setSql(kListing + kOrders[0]);
    for (const auto &range : kBoundParams) {
        DESENHO.setParam(QLatin1String(range[0]), 0);
        DESENHO.setParam(QLatin1String(range[1]), kHighest.toLongLong());
    }
}

// The form prints from the same DESENHO that the dialog shows in its grid, so the paper carries
// the designs, and the order, last listed there.
TTESSFPR020::TTESSFPR020() : ListingForm(DESENHO, designListing()) {}

void TTESSFPR020::addBands(reports::Report &report) const
{
    using reports::TextStyle;
    // The flag is an index into three captions, and the clamp keeps a value outside 0 to 2 from
    // reading past them: -1 gives the first, 7 the last. The text is then copied into the
    // callback, which runs while the page prints, after this method has returned.
    const QString caption = kOrderCaptions[std::clamp(orderFlag(), 0, 2)];
    report.pageHeader.beforePrint([caption](reports::BandPrint &p) {
        p.setText(QLatin1String(reports::kOrderElement), caption);
        return true;
    });
    // The simple listing ends here with one line for each design. The flag is set by
    // OpenDesenhos() from the dialog's choice, so it has to be up to date before the report is
    // built.
    if (!complete) return;
    // Under each design: its observations at the left, its photograph box at the right, in the
    // small type of the lines.
    const qreal top = report.detail.height() + 1;
    const qreal width = report.page.bodyWidth();
    // Measured from the line already in the band: with top at 6 the box runs from 10 to 34, the
    // closing rule lies at 36 and the band ends at 37. Its right edge stays 2 short of the body's
    // width.
    const QRectF box(width - 32, top + 4, 30, 24);
    TextStyle text;
    text.pointSize = 7;
    const TextStyle heading = TextStyle::heading(7);
    report.detail.label(QRectF(8, top, 80, 4), u"O B S E R V A Ç Õ E S"_s, heading);
    report.detail.field(QRectF(8, top + 5, 90, 4), u"OBSERV1"_s, {}, text);
    report.detail.field(QRectF(8, top + 9, 90, 4), u"OBSERV2"_s, {}, text);
    report.detail.label(QRectF(box.left(), top, box.width(), 4), u"--  Foto --"_s, heading.aligned(Qt::AlignHCenter));
    report.detail.frame(box);
    // One millimetre inside the frame on each side, so that the picture does not cover the border.
    // The 30 x 24 box leaves 28 x 22, which at 8 dots a millimetre makes an image of 224 x 176
    // dots.
    const QRectF picture = box.adjusted(1, 1, -1, -1);
    // At 8 dots a millimetre, drawn into the box with its aspect kept.
    const QSize dots(qRound(picture.width() * 8), qRound(picture.height() * 8));
    // Called for each design as its line prints, so the photographs are read one at a time and not
    // all held at once. Without a photograph a null image is returned before fitted() would turn
    // it into a white box, and only the frame prints.
    report.detail.image(picture, u"FOTO"_s, [dots](const reports::BandPrint &p) {
        const QVariant code = p.value(u"CODIGO"_s);
        const QImage image = code.isNull() ? QImage() : TTESSF020::photographs().imageOf(code.toLongLong());
        return image.isNull() ? QImage() : fitted(image, dots);
    });
    report.detail.line(QPointF(0, box.bottom() + 2), QPointF(width, box.bottom() + 2));
    // The band has to grow to hold what was added below the line. Left at its old height it would
    // not reserve the room, and the next design would start over the observations and the
    // photograph.
    report.detail.setHeight(box.bottom() + 3);
}

// --- TTESSFSPR020 ---

namespace {

QToolButton *dialogButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    QToolButton *b = ui::actionButton(parent, QLatin1String(name), text, hint);
    b->setMinimumWidth(90);
    return b;
}

QLineEdit *newBoundEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(100);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TTESSFSPR020::TTESSFSPR020(TTESSFPR020 &report, TTESSF020 &window)
    : ui::Dialog(&window), m_report(report), m_window(window)
{
    setObjectName(u"TTESSFSPR020"_s);
    setWindowTitle(u"Preparação do Desenho"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The exit handlers stay off while the fields are made and filled, because boundExit() opens
    // the listing and needs the fields, the option buttons and the bounds complete. FormActivate()
    // turns them on as its last step.
    m_focus.setHandlersEnabled(false);

    auto *ranges = new QGroupBox(this);
    auto *grid = new QGridLayout(ranges);
    Edit_Codigo1 = newBoundEdit(ranges, "Edit_Codigo1");
    Edit_Codigo2 = newBoundEdit(ranges, "Edit_Codigo2");
    Edit_TipoEstamp1 = newBoundEdit(ranges, "Edit_TipoEstamp1");
    Edit_TipoEstamp2 = newBoundEdit(ranges, "Edit_TipoEstamp2");
    Edit_CliNro1 = newBoundEdit(ranges, "Edit_CliNro1");
    Edit_CliNro2 = newBoundEdit(ranges, "Edit_CliNro2");
    const QString captions[kRanges] = {u"Do Desenho Nº : "_s, u"Tipo Estamp.Nº : "_s, u"Do Cliente Nº : "_s};
    // Row r of the grid is also the index of the range in m_bounds and kBoundParams. The exit
    // handlers copy r and end, so each field later reports its own position although the loop
    // variables are gone by then.
    for (int r = 0; r < kRanges; ++r) {
        auto *caption = new QLabel(captions[r], ranges);
        caption->setBuddy(boundEdit(r, 0));
        auto *to = new QLabel(u"a"_s, ranges);
        to->setBuddy(boundEdit(r, 1));
        grid->addWidget(caption, r, 0, Qt::AlignRight);
        grid->addWidget(boundEdit(r, 0), r, 1);
        grid->addWidget(to, r, 2);
        grid->addWidget(boundEdit(r, 1), r, 3);
        for (int end = 0; end < 2; ++end)
            m_focus.onExit(boundEdit(r, end), [this, r, end](ui::FocusMove &m) { boundExit(r, end, m); });
    }
    grid->setColumnStretch(4, 1);

    // Insert and Ctrl+Insert in the bounds: the design, print-type and customer searches.
    const ui::LookupColumns designColumns{{u"CODIGO"_s, u"Desenho Nº"_s},
                                          {u"DATA"_s, u"Data"_s},
                                          {u"CLINOME"_s, u"Nome do Cliente"_s},
                                          {u"LARGURA"_s, u"Larg."_s},
                                          {u"COMPRIM"_s, u"Comp."_s}};
    const ui::LookupColumns typeColumns{{u"CODIGO"_s, u"Código"_s}, {u"DESIGNACAO"_s, u"Designação"_s}};
    const ui::LookupColumns customerColumns{{u"CODIGO"_s, u"Cliente Nº"_s}, {u"NOME"_s, u"Nome"_s}};
    for (int end = 0; end < 2; ++end) {
        QLineEdit *design = boundEdit(0, end), *type = boundEdit(1, end), *customer = boundEdit(2, end);
        // Ties the search keys of a field to the same switch as the exit handlers, so a key
        // pressed while the dialog is being set up or is closing opens no search.
        auto keys = [this](QLineEdit *e) -> masters::LookupKeys & {
            masters::LookupKeys &k = masters::LookupKeys::of(e);
            k.setEnabledCheck([this] { return m_focus.handlersEnabled(); });
            return k;
        };
        // The column lists are locals of the constructor and the keys are used long after it, so
        // the closures copy them. The search runs over the window's own designs and not over the
        // report's query: narrowing the ranges does not hide a design from it.
        keys(design).add(u"Localizar"_s, QKeySequence(Qt::Key_Insert),
                         [=, this] { choose(design, designs(), designColumns, u"CODIGO"_s); });
        keys(type).add(u"Localizar"_s, QKeySequence(Qt::Key_Insert),
                       [=, this] { choose(type, printTypes(), typeColumns, u"CODIGO"_s); });
        keys(customer).add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert),
                           [=, this] { choose(customer, m_window.CLIENTES1, customerColumns, u"CODIGO"_s); });
        keys(customer).add(u"Procura Alfabética"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                           [=, this] { choose(customer, m_window.CLIENTES2, customerColumns, u"CODIGO"_s); });
    }

    auto *order = new QGroupBox(u"Ordenar por :"_s, this);
    auto *orderLayout = new QVBoxLayout(order);
    RadDesenho = new QRadioButton(u"Nº de Desenho"_s, order);
    RadDesenho->setObjectName(u"RadDesenho"_s);
    RadTipoEstamp = new QRadioButton(u"Tipo Estampado"_s, order);
    RadTipoEstamp->setObjectName(u"RadTipoEstamp"_s);
    RadCliente = new QRadioButton(u"Cliente"_s, order);
    RadCliente->setObjectName(u"RadCliente"_s);
    RadDesenho->setChecked(true);
    auto *type = new QGroupBox(u"Tipo Listagem"_s, this);
    auto *typeLayout = new QVBoxLayout(type);
    RadSimples = new QRadioButton(u"Simples"_s, type);
    RadSimples->setObjectName(u"RadSimples"_s);
    RadCompleta = new QRadioButton(u"Completa"_s, type);
    RadCompleta->setObjectName(u"RadCompleta"_s);
    RadSimples->setChecked(true);
    for (QRadioButton *r : {RadDesenho, RadTipoEstamp, RadCliente})
        orderLayout->addWidget(r);
    for (QRadioButton *r : {RadSimples, RadCompleta})
        typeLayout->addWidget(r);
    typeLayout->addStretch(1);
    // The clicked signal comes only from the user, so the setChecked() calls above open nothing,
    // and a change of choice opens the listing once, where toggled would fire for both the old and
    // the new button. The listing type needs the call too, since OpenDesenhos() is what passes it
    // to the report.
    for (QRadioButton *r : {RadDesenho, RadTipoEstamp, RadCliente, RadSimples, RadCompleta})
        connect(r, &QRadioButton::clicked, this, [this] { OpenDesenhos(); });
    ChkPrinterSetup = new QCheckBox(u"Seleccionar a Impressora"_s, this);
    ChkPrinterSetup->setObjectName(u"ChkPrinterSetup"_s);
    ChkPrinterSetup->setToolTip(u"Seleccionar a Impressora"_s);
    ChkPrinterSetup->setChecked(true);
    auto *choices = new QHBoxLayout;
    choices->addWidget(order);
    choices->addWidget(type);
    choices->addWidget(ChkPrinterSetup, 0, Qt::AlignBottom);
    choices->addStretch(1);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->addExport();
    // The grid looks at the report's own query, so what is listed here is what will print. The
    // model belongs to the grid and goes with the dialog, while the report and its dataset live
    // on.
    auto *model = new data::DatasetModel(&m_report.DESENHO, DBGrid1);
    model->addColumn(u"CODIGO"_s, u"Código"_s);
    model->addColumn(u"DATA"_s, u"Dt.Criação"_s, data::DisplayFormat::date());
    model->addColumn(u"NROCORES"_s, u"Côres"_s, {}, Qt::AlignCenter);
    model->addColumn(u"CLISIGLA"_s, u"Cliente"_s);
    model->addColumn(u"ESTAMPDESIGN"_s, u"Estampado"_s);
    DBGrid1->setModel(model);
    DBGrid1->setMinimumSize(560, 200);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    BitPreview = dialogButton(this, "BitPreview", u"&Preview"_s, u"Impressão c/ Preview"_s);
    BitPrint = dialogButton(this, "BitPrint", u"&Imprimir"_s, u"Imprimir"_s);
    BitTerminar = dialogButton(this, "BitTerminar", u"&Terminar"_s, u"Terminar"_s);
    connect(BitPreview, &QToolButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitPrint, &QToolButton::clicked, this, [this] { BitPrintClick(); });
    connect(BitTerminar, &QToolButton::clicked, this, [this] { accept(); });
    auto *buttons = new QHBoxLayout;
    for (QToolButton *b : {BitPreview, BitPrint})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(ranges);
    layout->addLayout(choices);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    setTabOrder(Edit_Codigo1, Edit_Codigo2);
    setTabOrder(Edit_Codigo2, Edit_TipoEstamp1);
    setTabOrder(Edit_TipoEstamp1, Edit_TipoEstamp2);
    setTabOrder(Edit_TipoEstamp2, Edit_CliNro1);
    setTabOrder(Edit_CliNro1, Edit_CliNro2);

    // Each opening starts on the full ranges, held before the dialog is shown.
    FormActivate();
    lifeCycle().onActivated([this] { StatusBar->setPanelText(1, session::current().footerMark); });
    // Closing takes the focus away from the field that has it. With the handlers still on, that
    // would count as leaving a bound and could open the listing again or show a message from a
    // dialog on its way out.
    lifeCycle().onClosing([this] { m_focus.setHandlersEnabled(false); });
}

TTESSFSPR020::~TTESSFSPR020()
{
    // Runs the closing steps while the members are still there, since the callback registered for
    // closing uses m_focus. A dialog that has already been closed is not closed twice.
    lifeCycle().ensureClosed();
}

QLineEdit *TTESSFSPR020::boundEdit(int range, int end) const
{
    // Maps a range from 0 to 2 and an end, 0 for the lower and 1 for the upper, to its field. The
    // indexes are not checked, and the six fields have to exist before the first call, as the
    // constructor makes sure by creating them ahead of its loop.
    QLineEdit *const edits[kRanges][2] = {
        {Edit_Codigo1, Edit_Codigo2}, {Edit_TipoEstamp1, Edit_TipoEstamp2}, {Edit_CliNro1, Edit_CliNro2}};
    return edits[range][end];
}

void TTESSFSPR020::FormActivate()
{
    // Works once for each dialog, so that a later activation does not throw away the bounds the
    // user has typed. Texts and m_bounds are set side by side because the listing reads the
    // numbers and never the fields.
    if (m_activated) return;
    m_activated = true;
    StatusBar->setPanelText(1, session::current().footerMark);
    for (int r = 0; r < kRanges; ++r) {
        m_bounds[r][0] = 0;
        m_bounds[r][1] = kHighest.toLongLong();
        boundEdit(r, 0)->setText(u"0"_s);
        boundEdit(r, 1)->setText(kHighest);
    }
    OpenDesenhos();
    m_focus.setHandlersEnabled(true);
}

bool TTESSFSPR020::boundExit(int range, int end, ui::FocusMove &move)
{
    QLineEdit *edit = boundEdit(range, end);
    const QString text = edit->text().trimmed();
    bool ok = true;
    // An empty field counts as 0 and is no error. The text is read by the program's locale;
    // anything that is no whole number is reported, keeps the focus in the field and leaves the
    // earlier bound in m_bounds.
    const qlonglong value = text.isEmpty() ? 0 : data::locale().toLongLong(text, &ok);
    if (!ok) {
        ui::prompter().error(data::conversionMessage(edit->text(), data::FieldType::Integer, ui::fieldCaption(edit)));
        move.stay();
        return false;
    }
    m_bounds[range][end] = value;
    // The field shows the number as it was understood, so "007" turns into "7".
    edit->setText(QString::number(value));
    // Only leaving the upper field compares the two ends. With 500 as the lower bound, an upper
    // one of 100 beeps and sends the focus back to the lower field, and the listing is not opened
    // until a bound is left successfully.
    if (end == 1 && value < m_bounds[range][0]) {
        ui::prompter().beep();
        move.redirect(boundEdit(range, 0));
        return false;
    }
    OpenDesenhos();
    return true;
}

void TTESSFSPR020::choose(QLineEdit *edit, data::Dataset &list, const ui::LookupColumns &columns,
                          const QString &field)
{
    // Only fills the field. The bound itself changes when the field is left, or when a print
    // button takes it over, so the chosen code passes through the same checks as a typed one.
    if (!list.isOpen() || !ui::prompter().lookup(list, columns)) return;
    edit->setText(QString::number(list.value(field).toLongLong()));
}

void TTESSFSPR020::OpenDesenhos()
{
    const int order = RadTipoEstamp->isChecked() ? TTESSFPR020::ByPrintType
                      : RadCliente->isChecked()  ? TTESSFPR020::ByCustomer
                                                 : TTESSFPR020::ByDesign;
    data::Dataset &listing = m_report.DESENHO;
    try {
        // The query is closed before its statement changes, since each order is a statement of its
        // own, and the bounds are given before it opens again. An error is shown and ends here, so
        // the dialog stays usable for another try.
        listing.close();
        // The order is one of the program's own column lists; the bounds are bound.
        listing.setSql(kListing + kOrders[order]);
        for (int r = 0; r < kRanges; ++r)
            for (int end = 0; end < 2; ++end)
                // Beyond the codes any column holds, a bound selects as the highest does; the
                // server takes it as an integer.
                listing.setParam(QLatin1String(kBoundParams[r][end]),
                                 std::clamp(m_bounds[r][end], -kHighestCode, kHighestCode));
        listing.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Set outside the try block, so that the report's caption and layout follow the option buttons
    // even when the listing could not be opened.
    m_report.setOrderFlag(order);
    m_report.complete = RadCompleta->isChecked();
}

bool TTESSFSPR020::takeTypedBound()
{
    // The buttons take no focus: a bound still being typed counts as left before the listing.
    for (int r = 0; r < kRanges; ++r)
        for (int end = 0; end < 2; ++end) {
            QLineEdit *edit = boundEdit(r, end);
            if (!edit->hasFocus()) continue;
            // The click moved no focus, so a move from the field to the button is made up and
            // handed to boundExit(), which applies its usual checks. When it refuses, the move
            // holds the field the focus belongs in, such as the lower bound after a reversed
            // range, and the focus is set there by hand.
            ui::FocusMove move(edit, BitPreview, Qt::OtherFocusReason);
            if (boundExit(r, end, move)) return true;
            move.to()->setFocus(Qt::OtherFocusReason);
            return false;
        }
    // No bound had the focus, so each was already taken when it was left and the listing matches
    // them.
    return true;
}

void TTESSFSPR020::BitPreviewClick()
{
    // A refused bound stops the command before anything prints; otherwise the report would come
    // out for ranges that the fields no longer show.
    if (!takeTypedBound()) return;
    m_report.preview(this, ChkPrinterSetup->isChecked());
}

void TTESSFSPR020::BitPrintClick()
{
    if (!takeTypedBound()) return;
    // The result is checked only here: when print() returns false the user is told, while the
    // preview has no result to look at.
    if (!m_report.print(this, ChkPrinterSetup->isChecked()))
        ui::prompter().error(u"Não foi possível imprimir : Preparação do Desenho"_s);
}

} // namespace techdata
