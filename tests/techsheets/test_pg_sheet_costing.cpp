// The costing of a technical sheet on each backend, against figures worked by hand: one frame,
// two pastes and two machines with materials on component 1; a machine without output, a paste
// without price and a machine not in its table on component 2, which count 0 and are told.
#include "data/dataset_format.h"
#include "data/sql.h"
#include "support/installation.h"
#include "techsheets/sheet_costing.h"
#include "ui/application.h"

#include <QtTest>
#include <cmath>
#include <limits>

using techsheets::CostFigures;
using techsheets::CostingInput;
using techsheets::CostKind;
using techsheets::costSheet;

namespace {

// Component 1, worked by hand with batch 1000, commercial 10 %, margin 20 %, general waste 10 %:
//   raw materials  frames 2 x 1,25 / 1000 = 0,0025 (made once for the batch);
//                  pastes 0,05 kg x 4,00 + 0,02 kg x 6,00 = 0,32; (0,0025 + 0,32) x 1,10 = 0,35475
//   subsidiaries   EST01: 0,01 x 8,00 + 0,5 x 0,20 = 0,18, its waste 5 % -> 0,189;
//                  EST02: 2 x 0,05 = 0,10, no waste -> 0,289
//   labour         EST01: 30 / 120 = 0,25 + set-up II 40 min x 30 / 60 / 1000 = 0,02;
//                  EST02: 24 / 60 = 0,40 + set-up I 15 min x 24 / 60 / 1000 = 0,006 -> 0,676
//   base 1,31975; commercial 0,131975; structure 5 % of the base 0,0659875 (or 0,30 as a value)
const double kSubsidiary = 0.289;

// The frames' and set-up's shares of a unit shrink as the batch grows.
double rawAt(double batch)
{
    // 2.5 is the two frames at 1,25, shared out over the batch; the pastes' 0,32 is the same for
    // each unit, and 1.1 adds the general waste. At 2000 pieces: (0,00125 + 0,32) x 1,1 =
    // 0,353375.
    return (2.5 / batch + 0.32) * 1.1;
}
double labourAt(double batch)
{
    // 0.65 is the two machines' running cost, 0,25 + 0,40. 26 is their set-up for the whole batch:
    // 40 min at 30 an hour = 20, plus 15 min at 24 an hour = 6. At 2000 pieces: 0,65 + 0,013 =
    // 0,663.
    return 0.65 + 26 / batch;
}

// The figures come back unrounded, so they are held to the hand-worked ones by an absolute
// difference that leaves room only for binary noise.
constexpr double kEps = 1e-9;

} // namespace

// Each test function runs once for each backend, against an installation that init() fills anew,
// so a test may change rows without putting them back.
class TestPgSheetCosting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void figuresWorkedByHand_data();
    void figuresWorkedByHand();
    void breakdownAddsUpToTheFigures();
    void missingFiguresCountZeroAndAreTold();
    void inputRefused_data();
    void inputRefused();
    void sheetWithoutRows();
    void roundedHalvesAwayFromZero_data();
    void roundedHalvesAwayFromZero();

private:
    QSqlDatabase program() const { return data::connection(data::kProgram); }
    // Values are named without the colon of their placeholder: {"K", 1} fills :K.
    void run(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values = {}) const
    {
        data::execute(program(), sql, values);
    }
    // The expected figures are worked with these percentages, which return as 0.10, 1.1 and 1.2 in
    // the checks, so they must change together. Tests alter their own copy to ask for another
    // sheet or component.
    static CostingInput input(double batch = 1000)
    {
        CostingInput in;
        in.sheet = 300;
        in.component = 1;
        in.batchQuantity = batch;
        in.commercialPercent = 10;
        in.marginPercent = 20;
        return in;
    }

    std::unique_ptr<testsupport::Installation> m_inst;
};

// Global data: QtTest crosses these rows with a function's own, so the three rows of
// figuresWorkedByHand make six runs, with init() and cleanup() around each.
void TestPgSheetCosting::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

void TestPgSheetCosting::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    // A skip in init() also keeps the test function from running, so the tests need no check of
    // their own.
    if (!m_inst) QSKIP("TESSARIL_TEST_PG is not set");
    m_inst->connectAll();
    // ESTRUTURA 7 points to the operation inserted next, which gives the structure cost;
    // DESP_GERAL 10 is the general waste in percent.
    run("INSERT INTO PARGER (CODIGO, TIPOPRECO, ESTRUTURA, DESP_GERAL) VALUES (1, 'PMC', 7, 10)");
    // TU 'P' makes the price of 5 a percentage of the base; figuresWorkedByHand also tries 'V', an
    // amount for each unit.
    run("INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, UNIDADE, TU, PRECO, TIPOCUSTO)"
        " VALUES (7, 'ENCARGOS DE ESTRUTURA', 6, '%', 'P', 5, 'X060007')");
    run("INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO)"
        " VALUES (8, 'QD8', 'QUADRO 60X80', 60, 80, 2, 1.25)");
    run("INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) VALUES"
        " (21, 'PA21', 'PASTA BRANCA', 'P', 4), (22, 'PA22', 'PASTA AZUL', 'P', 6), (23, 'PA23', 'COLA', 'C', 0)");
    // The sheet row's ACERTO_MIN picks the set-up time: on EST01, 1 takes 20 min and 2 takes 40.
    // Labour is worked from the sheet row's RENDIMENTO_HR, and an output of 0 there does not fall
    // back to PRDHOR1.
    run("INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO, UNDPRD, PRDHOR1, TEMPO_ACERTO1, TEMPO_ACERTO2,"
        " DESPERDICIO, PRECO) VALUES ('EST01', 'ESTAMPADORA UM', 1, 'Und', 2, 20, 40, 5, 30),"
        " ('EST02', 'ESTAMPADORA DOIS', 1, 'Und', 1, 15, 25, 0, 24)");
    for (auto [component, frames] : {std::pair{1, 2}, std::pair{2, 1}})
        run("INSERT INTO FICTECMAS (CODIGO, COMPONENTE, REFERENCIA, ARTIGO_SERV, DESENHO, NROQUADROS, QUADRO)"
            " VALUES (300, :K, 'REF', 'SRV01', 1, :N, 8)",
            {{"K", component}, {"N", frames}});
    // A row without quantity adds nothing.
    run("INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA) VALUES"
        " (300, 1, 1, 1, 0.05, 21), (300, 1, 2, 2, 0.02, 22), (300, 1, 3, 3, 0, 21), (300, 2, 1, 1, 0.1, 23)");
    // EST02 typed in lower case is found all the same.
    run("INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, DIFICULDADE, ACERTO_MIN, RENDIMENTO_HR,"
        " ARTNRO1, DESIGNACAO1, UNIDADE1, QTD1, PRECO1, ARTNRO2, DESIGNACAO2, UNIDADE2, QTD2, PRECO2) VALUES"
        " (300, 1, 1, 'EST01', 1, 2, 120, 'TN1', 'TINTA', 'KG', 0.01, 8, 'FX1', 'FIXADOR', 'L', 0.5, 0.2),"
        " (300, 1, 2, 'est02', 1, 1, 60, 'PL1', 'PELICULA', 'M2', 2, 0.05, NULL, NULL, NULL, 0, 0),"
        " (300, 2, 1, 'EST01', 1, 1, 0, 'TN1', 'TINTA', 'KG', 1, 0.1, NULL, NULL, NULL, 0, 0),"
        " (300, 2, 2, 'XPTO', 1, 1, 50, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL, 0, 0)");
}

void TestPgSheetCosting::cleanup()
{
    m_inst.reset();
}

void TestPgSheetCosting::figuresWorkedByHand_data()
{
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<double>("structurePrice");
    QTest::addColumn<double>("batch");
    QTest::addColumn<double>("structure");
    QTest::addColumn<QString>("shownPrice");

    // Unit price (base x 1,10 + structure) x 1,20: 1,5177125 x 1,2 = 1,821255;
    // (1,451725 + 0,30) x 1,2 = 2,10207; with the batch doubled the base is 0,353375 + 0,289 +
    // 0,663 = 1,305375 and 1,50118125 x 1,2 = 1,8014175.
    QTest::newRow("structure 5 %") << "P" << 5.0 << 1000.0 << 1.31975 * 0.05 << "1,82";
    QTest::newRow("structure 0,30 a unit") << "V" << 0.30 << 1000.0 << 0.30 << "2,10";
    // Frames and set-up halve for each unit while pastes, materials and running time stay, so the
    // price falls only from 1,82 to 1,80.
    QTest::newRow("batch doubled") << "P" << 5.0 << 2000.0 << 1.305375 * 0.05 << "1,80";
}

void TestPgSheetCosting::figuresWorkedByHand()
{
    QFETCH(QString, unitType);
    QFETCH(double, structurePrice);
    QFETCH(double, batch);
    QFETCH(double, structure);
    QFETCH(QString, shownPrice);
    run("UPDATE OPERACOES SET TU = :T, PRECO = :P WHERE CODIGO = 7", {{"T", unitType}, {"P", structurePrice}});

    const techsheets::CostingResult r = costSheet(program(), input(batch));
    QVERIFY(r.sheetFound);
    // QVERIFY leaves the function on failure, so the dereference below never meets an empty
    // component.
    QVERIFY(r.component);
    const CostFigures &f = *r.component;
    QCOMPARE_LT(std::abs(f.rawMaterials - rawAt(batch)), kEps);
    QCOMPARE_LT(std::abs(f.subsidiary - kSubsidiary), kEps);
    QCOMPARE_LT(std::abs(f.labour - labourAt(batch)), kEps);
    const double base = rawAt(batch) + kSubsidiary + labourAt(batch);
    QCOMPARE_LT(std::abs(f.commercial - base * 0.10), kEps);
    QCOMPARE_LT(std::abs(f.structure - structure), kEps);
    // Commercial and structure costs are each taken on the base alone, not one on top of the
    // other; the margin is then taken on the sum of all three.
    QCOMPARE_LT(std::abs(f.unitPrice - (base * 1.1 + structure) * 1.2), kEps);
    QCOMPARE(data::formatNumber(f.unitPrice, QStringLiteral("#,##0.00")), shownPrice);
    QCOMPARE(r.structureOperation, QStringLiteral("7 ENCARGOS DE ESTRUTURA"));
}

void TestPgSheetCosting::breakdownAddsUpToTheFigures()
{
    const techsheets::CostingResult r = costSheet(program(), input());
    QStringList lines;
    double raw = 0, subsidiary = 0, labour = 0;
    for (const techsheets::CostLine &l : r.lines) {
        if (l.component != 1) continue;
        // Ten significant digits hide binary noise, so the amounts can be compared as text. The
        // bare % of a code such as "10 %" has no digit after it, so the later arg() calls do not
        // take it for a place marker.
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(techsheets::costKindText(l.kind), l.code)
                     .arg(l.quantity, 0, 'g', 10)
                     .arg(l.price, 0, 'g', 10)
                     .arg(l.amount, 0, 'g', 10);
        // General waste counts with the raw materials and machine waste with the subsidiaries, so
        // the sums must come to 0,35475, 0,289 and 0,676.
        switch (l.kind) {
        case CostKind::Frame:
        case CostKind::Paste:
        case CostKind::GeneralWaste:
            raw += l.amount;
            break;
        case CostKind::Material:
        case CostKind::MachineWaste:
            subsidiary += l.amount;
            break;
        case CostKind::Machine:
            labour += l.amount;
            break;
        }
    }
    // The order is checked too: frame, pastes, general waste, then for each machine its materials,
    // waste and labour. A waste line has the cost it is taken on as quantity and the percentage as
    // price: 0,3225 x 10 % = 0,03225. A labour line counts hours a unit: 1/120 + 40/60/1000 =
    // 0,009, at 30 an hour 0,27. The paste row of quantity 0, the empty second material and
    // EST02's zero waste give no line.
    const QStringList expected{
        "Quadro|8|0.002|1.25|0.0025",
        "Pasta|21|0.05|4|0.2",
        "Pasta|22|0.02|6|0.12",
        "Desperdício Geral|10 %|0.3225|10|0.03225",
        "Material|TN1|0.01|8|0.08",
        "Material|FX1|0.5|0.2|0.1",
        "Desperdício Máquina|5 %|0.18|5|0.009",
        QStringLiteral("Máquina|EST01|%1|30|0.27").arg(1.0 / 120 + 40.0 / 60 / 1000, 0, 'g', 10),
        "Material|PL1|2|0.05|0.1",
        QStringLiteral("Máquina|est02|%1|24|0.406").arg(1.0 / 60 + 15.0 / 60 / 1000, 0, 'g', 10),
    };
    QCOMPARE(lines, expected);
    QCOMPARE_LT(std::abs(raw - r.component->rawMaterials), kEps);
    QCOMPARE_LT(std::abs(subsidiary - r.component->subsidiary), kEps);
    QCOMPARE_LT(std::abs(labour - r.component->labour), kEps);
    QCOMPARE(r.components.size(), size_t(2));
    QCOMPARE(r.components[0].serviceArticle, QStringLiteral("SRV01"));
}

void TestPgSheetCosting::missingFiguresCountZeroAndAreTold()
{
    CostingInput in = input();
    in.component = 2;
    const techsheets::CostingResult r = costSheet(program(), in);
    QVERIFY(r.component);
    const CostFigures &f = *r.component;
    // Frame 1 x 1,25 / 1000 with the general waste; the paste without price adds 0. EST01's
    // material with its waste; of EST01's labour (output 0) only its set-up, 20 min x 30 / 60 /
    // 1000; no labour for XPTO (not a machine).
    QCOMPARE_LT(std::abs(f.rawMaterials - 0.001375), kEps);
    QCOMPARE_LT(std::abs(f.subsidiary - 0.105), kEps);
    QCOMPARE_LT(std::abs(f.labour - 0.01), kEps);
    // Dividing the hourly price by an output of 0 would give an infinity, which must not reach the
    // price.
    QVERIFY(std::isfinite(f.unitPrice));
    // 0,116375 is the base, 0,001375 + 0,105 + 0,01; 1.15 joins commercial 10 % and structure 5 %,
    // both on the base, and 1.2 is the margin, giving 0,1605975.
    QCOMPARE_LT(std::abs(f.unitPrice - 0.116375 * 1.15 * 1.2), kEps);
    QCOMPARE(r.warnings,
             (QStringList{
                 "Componente 2: a pasta 23 não tem preço; conta 0",
                 "Componente 2, sequência 1: a máquina EST01 tem rendimento 0; só o acerto conta na sua mão de obra",
                 "Componente 2, sequência 2: a máquina XPTO não existe; a sua mão de obra e o seu "
                 "desperdício contam 0",
             }));
    // The whole sheet is its two components.
    const techsheets::CostingResult one = costSheet(program(), input());
    // r was asked for component 2 only, yet its whole-sheet figures take in component 1 as well.
    QCOMPARE_LT(std::abs(r.wholeSheet.unitPrice - (f.unitPrice + one.component->unitPrice)), kEps);
    QCOMPARE_LT(std::abs(r.wholeSheet.labour - (f.labour + one.component->labour)), kEps);
}

void TestPgSheetCosting::inputRefused_data()
{
    QTest::addColumn<double>("batch");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
    // An ordered comparison with NaN is false, so a check written as batch <= 0 would let it pass.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestPgSheetCosting::inputRefused()
{
    QFETCH(double, batch);
    QCOMPARE(techsheets::costingInputProblem(input(batch)), QStringLiteral("Quantidade do lote inválida ..."));
    // costSheet throws by itself for the same input, so a caller that skips costingInputProblem
    // gets no figures either.
    QVERIFY_THROWS_EXCEPTION(techsheets::CostingInputError, costSheet(program(), input(batch)));
}

void TestPgSheetCosting::sheetWithoutRows()
{
    CostingInput in = input();
    in.sheet = 301;
    const techsheets::CostingResult r = costSheet(program(), in);
    QVERIFY(!r.sheetFound);
    QVERIFY(!r.component);
    // QCOMPARE's tolerance is relative, so against 0.0 only an exact zero passes.
    QCOMPARE(r.wholeSheet.unitPrice, 0.0);
    QCOMPARE(r.warnings, QStringList{"Ficha Técnica 301 sem componentes gravados"});
}

void TestPgSheetCosting::roundedHalvesAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half up") << 0.375 << 2 << 0.38;
    // Adding a half and rounding down would give -0,37 here.
    QTest::newRow("half of a negative") << -0.375 << 2 << -0.38;
    // Written 1,005 but held a little below it: rounded as written.
    QTest::newRow("half held below") << 1.005 << 2 << 1.01;
    QTest::newRow("four places") << 0.00249 << 4 << 0.0025;
    QTest::newRow("below a half") << 0.00244 << 4 << 0.0024;
    QTest::newRow("none") << 2.0 << 2 << 2.0;
}

void TestPgSheetCosting::roundedHalvesAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    QCOMPARE(techsheets::roundedTo(value, decimals), rounded);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgSheetCosting test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_sheet_costing.moc"
