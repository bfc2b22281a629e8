// The listings of operations, machines, machine groups, components, print types and base colours,
// read from the laid-out pages that the preview receives after the window's Imprimir: titles,
// order captions, column titles, the designations looked up before each line, the machine block,
// and on every page items that neither overlap nor leave the paper.
#include "masters/colour_combinations.h"
#include "masters/components.h"
#include "masters/machines.h"
#include "masters/operations.h"
#include "masters/print_types.h"
#include "masters_fixture.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "ui/application.h"

#include <QToolButton>

using masterstest::Session;
using reports::BandKind;
using reports::Document;

namespace {

// Returns the texts of one band in the order of the page's items. Empty texts and repeated ones
// are kept, which lets a caller count how often a heading is printed.
QStringList textsOf(const reports::Page &page, BandKind band)
{
    QStringList out;
    for (const reports::PageItem &item : page.items)
        if (item.band == band && item.kind == reports::Element::Kind::Text) out << item.text;
    return out;
}

// The texts of each detail line, left to right, in print order; an empty value prints nothing.
QList<QStringList> detailLines(const Document &doc)
{
    QList<QStringList> out;
    for (const reports::Page &p : doc.pages) {
        // Rounding the top to tenths brings items of one printed line under one key even when they
        // differ by a hair: 42.01 and 42.04 both give 420. The maps iterate in key order, which
        // sorts lines downwards and texts rightwards. Two texts with the same line and left edge
        // would leave only the later one.
        QMap<int, QMap<qreal, QString>> lines; // by top, then left, in tenths of a millimetre
        for (const reports::PageItem &item : p.items)
            if (item.band == BandKind::Detail && item.kind == reports::Element::Kind::Text && !item.text.isEmpty())
                lines[qRound(item.rect.top() * 10)].insert(item.rect.left(), item.text);
        for (const auto &line : lines)
            out << line.values();
    }
    // A line whose values are all empty does not appear at all, and an empty value shortens its
    // line, so expected lists simply omit it.
    return out;
}

// Text items that a reader would find wrong: one running into another on its line, one leaving
// the paper's body, a title cut off by its box.
QStringList layoutFaults(const Document &doc)
{
    QStringList faults;
    for (const reports::Page &p : doc.pages) {
        // These pointers refer into the page's own item list, which must not change while they are
        // in use.
        QList<const reports::PageItem *> texts;
        for (const reports::PageItem &item : p.items)
            if (item.kind == reports::Element::Kind::Text && !item.text.isEmpty()) texts << &item;
        for (const reports::PageItem *item : texts) {
            // The left margin is applied to both sides, with 0.01 mm allowed for rounding: on
            // paper 210 wide with a margin of 10, a text must lie between 9.99 and 200.01. Only
            // the horizontal position is checked.
            if (item->rect.left() < doc.marginLeft - 0.01 || item->rect.right() > doc.paper.width() - doc.marginLeft + 0.01)
                faults << "off the body: " + item->text + " " + QString::number(item->rect.left()) + "-" + QString::number(item->rect.right());
            // Detail texts are exempt, because a long value from the data may exceed its column
            // without the layout being wrong.
            if (item->band != BandKind::Detail && reports::textWidthMm(item->text, item->style) > item->rect.width() + 0.01)
                faults << "cut: " + item->text;
            for (const reports::PageItem *other : texts) {
                const QRectF common = other->rect.intersected(item->rect);
                // Comparing addresses within the one list reports each pair once and skips an item
                // against itself. Only items of the same band are compared, and the common area
                // must exceed 0.05 mm both ways, so boxes that merely touch pass.
                if (other < item && other->band == item->band && common.width() > 0.05 && common.height() > 0.05)
                    faults << "overlap: " + other->text + " / " + item->text;
            }
        }
    }
    return faults;
}

} // namespace

// Each test writes its rows with SQL, lets printed() take the document from the preview, compares
// titles, columns and detail lines with exact texts, and ends with layoutFaults() over all pages.
// printed() is a template because each listing pairs its own window type with its own report type.
class TestTableListings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void operationsNameTheirCostType();
    void machinesPrintOneBlockEach();
    void groupsPrintTypeNames();
    void codeTablesInCodeOrderWithoutOrderCaption_data();
    void codeTablesInCodeOrderWithoutOrderCaption();
    void coloursPreviewAtOnce();

private:
    // The window shown, Imprimir pressed, the dialog's preview (or the preview at once) taken.
    template <class Window, class Report> Document printed();

    std::unique_ptr<Session> m_session;
};

void TestTableListings::init()
{
    m_session = std::make_unique<Session>();
    for (const char *program : {"Operacoes", "Maquinas", "Grupo de Maquinas", "Componentes", "Tipos de Estampado"})
        m_session->grant(program, "S", "S", "S");
    // The base colours window supplies the name its rights are granted under, while the others are
    // named by hand above.
    m_session->grant(masters::TFACF022A::description(), "S", "S", "S");
}

void TestTableListings::cleanup()
{
    m_session.reset();
}

template <class Window, class Report> Document TestTableListings::printed()
{
    // The state belongs to the window type and not to the session, so a new session alone would
    // not clear it.
    Window::state() = masters::WindowState();
    Report report; // created before the window, as its opener does
    // Declared after the report, the window is also destroyed before it.
    auto w = m_session->open<Window>();
    // An empty document makes the page count check that opens each test fail, so the tests never
    // index a page that does not exist.
    if (!w) return {};
    Document doc;
    // The handler is registered before the click, since the dialogs open and close within it. It
    // meets either the preview itself, as with the base colours, or the order dialog, which leads
    // to the preview.
    m_session->prompter->answerDialog([&](QDialog &d) {
        if (auto *preview = qobject_cast<reports::PreviewDialog *>(&d)) {
            doc = preview->document();
            return int(QDialog::Rejected);
        }
        if (auto *dialog = qobject_cast<masters::OrderDialog *>(&d)) {
            // A second handler is needed for the preview that the order dialog opens, and it must
            // be in place before BitPreviewClick() is called.
            m_session->prompter->answerDialog([&doc](QDialog &p) {
                if (auto *preview = qobject_cast<reports::PreviewDialog *>(&p)) doc = preview->document();
                return int(QDialog::Rejected);
            });
            dialog->BitPreviewClick();
        }
        return int(QDialog::Accepted);
    });
    // The whole chain of dialogs has run when this returns, so doc is filled by then, or still
    // empty if no preview appeared.
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);
    return doc;
}

void TestTableListings::operationsNameTheirCostType()
{
    m_session->addCostType(3, "Serigrafia");
    // Only cost type 3 exists, so operation 8 with cost type 12 takes the not-found text. The
    // prices also test the number format: 1234.5 prints as 1.234,50 and 2 as 2,00.
    data::execute(m_session->program(),
                  "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, UNIDADE, TU, PRECO, TIPOCUSTO) VALUES "
                  "(7, 'Lavagem', 3, 'm2', 'N', 1234.5, 'X030007'), (8, 'Secagem', 12, 'h', 'P', 2, 'X120008')");
    const Document doc = printed<masters::TTESSF002, masters::TTESSFPR002>();
    QCOMPARE(int(doc.pages.size()), 1);
    QCOMPARE(doc.title, QString("Tabela de Operações"));
    const QStringList header = textsOf(doc.pages[0], BandKind::PageHeader);
    QVERIFY2(header.contains("Operações") && header.contains("Ord.Numérica"), qPrintable(header.join('|')));
    QCOMPARE(textsOf(doc.pages[0], BandKind::ColumnHeader),
             QStringList({"Código", "Designação", "Unidade", "Tip.Und.", "Preço", "TC", "Designação TC", "Referência"}));
    // Cost type 12 is no cost type.
    QCOMPARE(detailLines(doc),
             QList<QStringList>({{"7", "Lavagem", "m2", "N", "1.234,50", "3", "Serigrafia", "X030007"},
                                 {"8", "Secagem", "h", "P", "2,00", "12", "Tipo de Custo Inexistente", "X120008"}}));
    const QStringList faults = layoutFaults(doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTableListings::machinesPrintOneBlockEach()
{
    data::execute(m_session->program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Rotativas', 1)");
    // Forty blocks are enough to need a second page. Codes are padded to two digits, so that text
    // order equals number order and M02 comes before M10. Machine 2 alone gets group 9, which does
    // not exist.
    for (int i = 1; i <= 40; ++i)
        data::execute(m_session->program(),
                      "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, SIGLA, GRUPO, CCUSTO, UNDPRD, PRDHOR1, PRDHOR2, "
                      "TEMPO_ACERTO1, TEMPO_ACERTO2, DESPERDICIO, PRECO, INTERFACE_COD, PAINEL) VALUES "
                      "(:C, :D, 'ROT', :G, 'C1', 'Und', 12.5, 10, 30, 25, 0, 1500, 7, 3)",
                      {{"C", QStringLiteral("M%1").arg(i, 2, 10, QChar('0'))},
                       {"D", QStringLiteral("Rotativa %1").arg(i)},
                       {"G", i == 2 ? 9 : 1}});
    const Document doc = printed<masters::TTESSF003, masters::TTESSFPR003>();
    QVERIFY(doc.pages.size() >= 2);
    QCOMPARE(doc.title, QString("Tabela de Máquinas"));
    QVERIFY(textsOf(doc.pages[0], BandKind::PageHeader).contains("Tabela de Máquinas"));
    // The block carries its captions beside its values, so this listing has no column titles.
    QVERIFY(textsOf(doc.pages[0], BandKind::ColumnHeader).isEmpty());
    // Five lines a machine.
    const QList<QStringList> lines = detailLines(doc);
    // 40 machines of five lines give 200. The count would also fall short if two blocks ran into
    // the same line.
    QCOMPARE(lines.size(), 5 * 40);
    QCOMPARE(lines.mid(0, 5),
             QList<QStringList>({{"Máquina Nº : ", "M01", "Rotativa 1", "ROT"},
                                 {"Grupo : ", "1", "Rotativas", "C.Custo : ", "C1", "Unid.Prod. Min : ", "Und"},
                                 {"Cód.Máq. Produção :  : ", "7", "Painel Máquinas Nº : ", "3", "Custo : ", "1.500,00"},
                                 {"Produção Min. (I) : ", "12,50", "Produção Min. (II) : ", "10,00"},
                                 {"Tmp. Acerto Min. (I) : ", "30,00", "Tmp. Acerto Min. (II) : ", "25,00"}}));
    // A group that is not found leaves its designation blank.
    QCOMPARE(lines[6], QStringList({"Grupo : ", "9", "C.Custo : ", "C1", "Unid.Prod. Min : ", "Und"}));
    // Counting the first caption of the block over all pages shows that page breaks neither lose
    // nor repeat a machine.
    int blocks = 0;
    for (const reports::Page &p : doc.pages)
        blocks += int(textsOf(p, BandKind::Detail).count("Máquina Nº : "));
    QCOMPARE(blocks, 40);
    const QStringList faults = layoutFaults(doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTableListings::groupsPrintTypeNames()
{
    // Types 1 and 5 have names to print; type 7 has none, so the line of group 3 ends after its
    // designation.
    data::execute(m_session->program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES "
                                         "(1, 'Rotativas', 1), (2, 'Prensas Hidráulicas', 5), (3, 'Antigas', 7)");
    const Document doc = printed<masters::TTESSF004, masters::TTESSFPR004>();
    QCOMPARE(int(doc.pages.size()), 1);
    const QStringList header = textsOf(doc.pages[0], BandKind::PageHeader);
    QVERIFY(header.contains("Tabela de Grupo de Máquinas"));
    QVERIFY(!header.contains("Ord.Numérica"));
    QCOMPARE(textsOf(doc.pages[0], BandKind::ColumnHeader), QStringList({"Código", "Designação", "Tipo de Máquina"}));
    QCOMPARE(detailLines(doc), QList<QStringList>({{"1", "Rotativas", "Estampar"},
                                                      {"2", "Prensas Hidráulicas", "Prensas"},
                                                      {"3", "Antigas"}}));
    const QStringList faults = layoutFaults(doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTableListings::codeTablesInCodeOrderWithoutOrderCaption_data()
{
    QTest::addColumn<bool>("components");
    QTest::newRow("components") << true;
    QTest::newRow("print types") << false;
}

void TestTableListings::codeTablesInCodeOrderWithoutOrderCaption()
{
    QFETCH(bool, components);
    const QString table = components ? "COMPONENTES" : "TIPOESTAMP";
    // Code 2 is inserted before code 1, so the expected order can come only from sorting. The
    // table name is put into the text because SQL parameters can stand for values but not for
    // tables.
    data::execute(m_session->program(),
                  QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (2, 'Bolso'), (1, 'Frente')").arg(table));
    // The window and report types must be known when compiling, so the data row can only choose
    // between two finished calls.
    const Document doc = components ? printed<masters::TTESSF005, masters::TTESSFPR005>()
                                    : printed<masters::TTESSF006, masters::TTESSFPR006>();
    QCOMPARE(int(doc.pages.size()), 1);
    const QString title = components ? "Componentes" : "Tipos de Estampado";
    const QStringList header = textsOf(doc.pages[0], BandKind::PageHeader);
    QVERIFY2(header.contains(title) && !header.contains("Ord.Numérica"), qPrintable(header.join('|')));
    QCOMPARE(textsOf(doc.pages[0], BandKind::ColumnHeader), QStringList({"Código", "Designação"}));
    QCOMPARE(detailLines(doc), QList<QStringList>({{"1", "Frente"}, {"2", "Bolso"}}));
    const QStringList footer = textsOf(doc.pages[0], BandKind::PageFooter);
    QVERIFY(footer.contains("EMPRESA DE TESTE") && footer.contains("Página :"));
    const QStringList faults = layoutFaults(doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTableListings::coloursPreviewAtOnce()
{
    // The base colours are written through the commercial session, unlike the tables of the other
    // listings, which go through program().
    data::execute(m_session->commercial(),
                  "INSERT INTO CORESBASE (CODIGO, DESIGNACAO, SIGLACOR, CODTINTURARIA, REDUZCODIGO, REDUZDESIGN) VALUES "
                  "(1, 'Azul Marinho', 'AZM', 'T-1', 'AZ1', 'Azul Mar.'), (2, 'Branco', 'BR', '', '', '')");
    const Document doc = printed<masters::TFACF022A, masters::TFACFPR022A>();
    QCOMPARE(int(doc.pages.size()), 1);
    QCOMPARE(doc.title, QString("Tabela de Côres de Base"));
    QVERIFY(textsOf(doc.pages[0], BandKind::PageHeader).contains("Côres de Base"));
    QCOMPARE(textsOf(doc.pages[0], BandKind::ColumnHeader),
             QStringList({"Código", "Designação da Côr", "Desc.Reduz.Código", "Desc.Reduz.Designação", "Sigla da Côr",
                          "Código Tinturaria"}));
    // The columns print in another order than they are inserted, with the short code and
    // designation before the colour's SIGLACOR. The second colour has empty fields, and its line
    // shrinks to the three texts it holds.
    QCOMPARE(detailLines(doc), QList<QStringList>({{"1", "Azul Marinho", "AZ1", "Azul Mar.", "AZM", "T-1"},
                                                      {"2", "Branco", "BR"}}));
    const QStringList faults = layoutFaults(doc);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

int main(int argc, char **argv)
{
    // The application object has to exist before any test creates a window, as Qt requires for
    // widgets.
    ui::Application app(argc, argv);
    TestTableListings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_table_listings.moc"
