// From the technical-sheet window to the requirements calculation: a sheet entered as a user
// enters it (the header with its frame, two machines with their materials, two colours with their
// pastes) and an open order for its service article give, in tessaril-plan, the needs that the
// sheet's frame lines, paste lines and machine slots give by hand.
#include "planning/engine/plan_command.h"
#include "planning/plan_fixture.h"
#include "sheet_colours_tabs.h"
#include "sheet_fixture.h"
#include "techsheets/colours_page.h"
#include "techsheets/machines_page.h"
#include "ui/application.h"

#include <QLabel>
#include <QSpinBox>

using sheettest::SheetSession;
using sheettest::typeAndTab;
using testsupport::focused;
using testsupport::press;

namespace {

const QString kPlanner = QStringLiteral("PLANEADOR");
const QString kPassword = QStringLiteral("SEGREDO");
const double kOrdered = 50; // units of EST-900 on the open order, none in stock

// The materials, none in stock, and what the sheet is made of.
void writeWorks()
{
    planfixture::Writer w;
    SheetSession::run(w.prog, "UPDATE PARGER SET DEPARTAMENTO = 'COMPRAS' WHERE CODIGO = 1");
    SheetSession::run(w.comm, "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'F:\\FOTOS', '.jpg')",
                      {{"A", planfixture::kYear}});
    w.article("EST-900", "ESTAMPADO ONDAS", "3", "UN", 0);
    for (auto [code, name, type, unit] : {std::tuple{"TELA", "TELA POLIESTER", "7", "M2"},
                                          std::tuple{"LIGANTE", "LIGANTE ACRILICO", "8", "KG"},
                                          std::tuple{"TINTA-AZ", "PIGMENTO AZUL", "8", "KG"},
                                          std::tuple{"TINTA-VM", "PIGMENTO VERMELHO", "8", "KG"},
                                          std::tuple{"PAPEL", "PAPEL SILICONADO", "9", "M"},
                                          std::tuple{"FILME", "FILME PROTECTOR", "9", "M"},
                                          std::tuple{"COLA", "COLA SPRAY", "9", "L"}})
        w.article(code, name, type, unit, 0);
    w.orderLine(3001, 1, 501, "EST-900", kOrdered, kOrdered, planfixture::kWorkingDate);
    // Frame 5 (the fixture's): per frame 0.5 m2 of mesh and 0.25 kg of binder, and a service.
    w.frameLine(5, "P", "TELA", 0.5);
    w.frameLine(5, "P", "LIGANTE", 0.25);
    w.frameLine(5, "S", "SERIG", 3);
    // Pastes 10 and 11, in percent per kg, one with a service line.
    SheetSession::run(w.prog, "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) VALUES "
                              "(10, 'TINTA-AZ', 'Pasta azul', 'P', 1), (11, 'TINTA-VM', 'Pasta vermelha', 'P', 1)");
    w.pasteLine(10, "P", "TINTA-AZ", 60);
    w.pasteLine(10, "P", "LIGANTE", 40);
    w.pasteLine(10, "S", "MOAGEM", 50);
    w.pasteLine(11, "P", "TINTA-VM", 70);
    w.pasteLine(11, "P", "LIGANTE", 30);
    SheetSession::run(w.comm, "INSERT INTO CORESBASE (CODIGO, DESIGNACAO) VALUES (5, 'AZUL'), (6, 'VERMELHO')");
    SheetSession::run(w.prog, "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Estampagem', 1)");
    SheetSession::run(w.prog, "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO) VALUES "
                              "('M1', 'Carrossel', 1), ('M2', 'Estufa', 1)");
}

// "article consumption level" of a need, the consumption as tessaril-plan writes it.
QString need(const QString &article, double consumption, const QString &level)
{
    return article + ' ' + data::formatNumber(consumption, QStringLiteral("0.000")) + ' ' + level;
}

} // namespace

class TestSheetEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void sheetFromTheWindowGivesItsNeedsInThePlan();

private:
    void enterHeader(techsheets::TTESSF025 &w);
    void enterMachines(techsheets::TTESSF025 &w);
    void enterColours(techsheets::TTESSF025 &w);
};

// Sheet 121 (the number proposed), component 1, for EST-900 on two frames 5.
void TestSheetEndToEnd::enterHeader(techsheets::TTESSF025 &w)
{
    sheettest::startSheet(w, {}, "1");
    QCOMPARE(w.Edit_Codigo->text(), QString("121"));
    QCOMPARE(focused(), QString("Edit_Artigo"));
    typeAndTab(w.Edit_Artigo, "EST-900");
    QTest::keyClick(w.Edit_DataAbertura, Qt::Key_Tab);
    typeAndTab(w.Edit_Referencia, "ONDAS");
    typeAndTab(w.Edit_Quadro, "5");
    typeAndTab(w.Edit_NroQuadros, "2");
    typeAndTab(w.Edit_Desenho, "10");
    // Saved by a click on its own row, the last.
    testsupport::clickCell(w.DBGrid1, w.header().rowCount() - 1);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w.header().value("CODIGO").toInt(), 121);
}

// Place 1 on M1 with paper and film, place 2 on M2 with glue and paper.
void TestSheetEndToEnd::enterMachines(techsheets::TTESSF025 &w)
{
    QVERIFY(sheettest::clickTab(w.NB, 2));
    QCOMPARE(w.NBCores->currentIndex(), 0);
    QCOMPARE(focused(), QString("DBGrid3"));
    auto edit = [&w](const QString &name) { return w.findChild<QLineEdit *>(name); };
    struct Slot {
        const char *article;
        const char *quantity;
    };
    const std::tuple<const char *, const char *, Slot, Slot> rows[] = {{"1", "M1", {"PAPEL", "0,01"}, {"FILME", "0,02"}},
                                                                      {"2", "M2", {"COLA", "0,03"}, {"PAPEL", "0,004"}}};
    for (const auto &[sequence, machine, first, second] : rows) {
        press(w.machinesPage->BotInserirMaquinas);
        for (auto [field, text] : {std::pair{"Edit_SeqNro", sequence}, {"Edit_Maquina", machine},
                                   {"Edit_Dificuldade", "1"}, {"Edit_TempoAcerto", "1"}, {"Edit_Rendimento", "100"}}) {
            QCOMPARE(focused(), QString(field));
            typeAndTab(edit(field), text);
        }
        int n = 1;
        for (const Slot &slot : {first, second}) {
            QCOMPARE(focused(), QString("Edit_ArtNro%1").arg(n));
            typeAndTab(edit(QString("Edit_ArtNro%1").arg(n)), slot.article);
            while (focused() != QString("Edit_Qtd%1").arg(n) && focused().startsWith("Edit_"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            typeAndTab(edit(QString("Edit_Qtd%1").arg(n)), slot.quantity);
            typeAndTab(edit(QString("Edit_Preco%1").arg(n)), "1");
            ++n;
        }
        // An empty third article ends the row.
        QCOMPARE(focused(), QString("Edit_ArtNro3"));
        QTest::keyClick(edit("Edit_ArtNro3"), Qt::Key_Tab);
        QCOMPARE(focused(), QString("DBGrid3"));
    }
    QCOMPARE(w.machinesPage->FICTECMAQUINAS.rowCount(), 2);
}

// Colour 5 at place 1 with 0.2 kg of paste 10, colour 6 at place 2 with 0.1 kg of paste 11.
void TestSheetEndToEnd::enterColours(techsheets::TTESSF025 &w)
{
    QVERIFY(sheettest::clickTab(w.NBCores, 1));
    techsheets::ColoursPage &p = *w.coloursPage;
    QCOMPARE(focused(), QString("DBGrid2"));
    for (auto [colour, place, paste, quantity] :
         {std::tuple{"5", "1", "10", "0,2"}, std::tuple{"6", "2", "11", "0,1"}}) {
        press(p.BotInserirCores);
        typeAndTab(p.Edit_Cor, colour);
        p.Edit_SeqCor->selectAll();
        QTest::keyClicks(p.Edit_SeqCor, place);
        QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
        typeAndTab(p.Edit_Pasta, paste);
        typeAndTab(p.DBEdit24, quantity);
        while (focused() != "DBGrid2" && focused().startsWith("Edit_"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QString("DBGrid2"));
    }
    QCOMPARE(p.DBGrid2->dataset()->rowCount(), 2);
}

void TestSheetEndToEnd::sheetFromTheWindowGivesItsNeedsInThePlan()
{
    auto session = std::make_unique<SheetSession>();
    writeWorks();
    {
        auto w = session->openSheets();
        QVERIFY(w);
        enterHeader(*w);
        enterMachines(*w);
        enterColours(*w);
        QCOMPARE(session->prompter->messages(), QStringList());
        w->close();
    }

    // The window's session ends; tessaril-plan signs its user in on the same installation.
    std::unique_ptr<testsupport::Installation> inst = std::move(session->inst);
    session.reset();
    setup::Installer &installer = inst->installer();
    installer.ensureUser(inst->company(), {kPlanner, kPassword, "PLANEADOR DE TESTE", false, "tessaril", ""});
    installer.ensureHandOff({"PC-PLANO", kPlanner, 1, planfixture::kYear, planfixture::at(planfixture::kWorkingDate),
                             kPassword});
    qputenv("TESSARIL_CONFIG", inst->configPath().toLocal8Bit());
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = planning::runPlanCommand({"--user", kPlanner, "--csv"}, [] { return kPassword; }, o, e);
    qunsetenv("TESSARIL_CONFIG");
    QCOMPARE(status, 0);

    QStringList needs;
    for (const QString &line : out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1)) {
        const QStringList c = line.split(u';');
        needs << c.value(0) + ' ' + c.value(3) + ' ' + c.value(8);
    }
    needs.sort();
    // By hand: a frame line gives frames x its quantity x the ordered quantity; a paste line its
    // percentage x the colour's kg of paste / 100 x the ordered quantity; a machine slot its
    // quantity x the ordered quantity, one need per slot.
    QStringList expected{
        need("TELA", 2 * 0.5 * kOrdered, "QUADROS"),
        need("LIGANTE", 2 * 0.25 * kOrdered, "QUADROS"),
        need("TINTA-AZ", 60 * 0.2 / 100 * kOrdered, "PASTAS"),
        need("TINTA-VM", 70 * 0.1 / 100 * kOrdered, "PASTAS"),
        need("LIGANTE", (40 * 0.2 + 30 * 0.1) / 100 * kOrdered, "PASTAS"),
        need("PAPEL", 0.01 * kOrdered, "MAQUINAS"),
        need("FILME", 0.02 * kOrdered, "MAQUINAS"),
        need("COLA", 0.03 * kOrdered, "MAQUINAS"),
        need("PAPEL", 0.004 * kOrdered, "MAQUINAS"),
    };
    expected.sort();
    QCOMPARE(needs, expected);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestSheetEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_end_to_end.moc"
