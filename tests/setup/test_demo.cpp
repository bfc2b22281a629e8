// The demo installation: the same data however often it is created, and data that the windows
// and the requirements calculation can work on.
#include "data/config.h"
#include "data/connections.h"
#include "data/schema.h"
#include "data/sql.h"
#include "setup/demo.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

using data::schema::Database;

namespace {

// Fixed instead of today's date, so that every creation gets the same input. Its year is also
// bound as :WAno in the reference checks, and at least one open order line must be due on exactly
// this day.
const QDate kWorkingDate(2024, 12, 20); // deliveries run into the next year

// One demo installation in a temporary folder, with a connection to each of its databases.
class Demo {
public:
    explicit Demo(int scale, const QString &dir = QString())
    {
        // Qt's connection names are global to the process and several demos are open at once, so
        // each instance takes its own number: the first names its connections TEST_DEMO_1_TESS01
        // and so on, the second TEST_DEMO_2_TESS01.
        static int count = 0;
        m_prefix = QStringLiteral("TEST_DEMO_%1_").arg(++count);
        m_dir = dir.isEmpty() ? m_tmp.path() : dir;
        create(scale);
    }
    // The connections are closed in the destructor body, before the members go. Only after that
    // does m_tmp delete the folder with the database files.
    ~Demo() { close(); }

    // Can be called again on a live object: it closes the old connections, runs the creation in
    // the same folder and connects afresh. QSqlDatabase handles taken from db() earlier must be
    // gone by then, because their connections are removed.
    void create(int scale)
    {
        close();
        setup::DemoOptions o;
        o.dir = m_dir;
        o.scale = scale;
        o.workingDate = kWorkingDate;
        o.computer = QStringLiteral("TESTPC");
        const data::Config config = data::Config::load(setup::createDemo(o));
        const std::pair<Database, const char *> aliases[] = {{Database::General, "VIDAVAVUD"},
                                                             {Database::Program, "TESS01"},
                                                             {Database::Commercial, "FACT01"},
                                                             {Database::Accounting, "CONT01"}};
        // The alias is used twice: with the prefix as the unique connection name, and bare as the
        // name to look up in the configuration.
        for (const auto &[role, alias] : aliases)
            m_dbs[role] = data::openConnection(config, m_prefix + QLatin1String(alias), QLatin1String(alias), {});
    }

    // Returns a copy of the handle that shares the open connection. A role that create() has not
    // opened makes at() throw std::out_of_range.
    QSqlDatabase db(Database role) const { return m_dbs.at(role); }

    // The rows of a statement; `params` gives the values of the :NAME placeholders it uses.
    QList<QVariantMap> rows(Database role, const QString &sql, const QVariantMap &params = {}) const
    {
        data::Query q(db(role), sql);
        // Callers may offer more values than the statement uses; only those found in its text are
        // bound. The search is a plain, case-sensitive substring match, so a name must not be the
        // beginning of another placeholder in the same statement.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (sql.contains(u':' + it.key())) q.bind(it.key(), it.value());
        q.exec();
        QList<QVariantMap> result;
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord r = q.raw().record();
            // Keys are upper-cased, so callers look columns up in capitals however the statement
            // or the database spells them. Two result columns of the same name would collapse into
            // one entry, so joins have to select distinct names.
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i).toUpper(), q.value(i));
            result << row;
        }
        return result;
    }

    // Meant for statements with a single column: first() takes the entry with the alphabetically
    // smallest column name, not the first one selected. Values become text, so a number and a
    // string with the same digits are equal, and duplicates merge in the set.
    QSet<QString> values(Database role, const QString &sql, const QVariantMap &params = {}) const
    {
        QSet<QString> result;
        for (const QVariantMap &row : rows(role, sql, params))
            result << row.first().toString();
        return result;
    }

    // The table name is joined into the text because SQL placeholders stand for values, not for
    // identifiers. Pass only fixed table names.
    int count(Database role, const QString &table) const
    {
        return data::scalar(db(role), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Every declared table as sorted row texts; the salted password hash left out.
    QMap<QString, QStringList> snapshot() const
    {
        QMap<QString, QStringList> all;
        for (const data::schema::Table &t : data::schema::tables()) {
            const QString name = QLatin1String(t.name);
            QStringList texts;
            // The loop takes each row by value because the password column is removed from it.
            // With the salted hash left in, two creations of the same user could not be compared.
            for (QVariantMap row : rows(t.database, QStringLiteral("SELECT * FROM ") + name)) {
                if (name == u"UTILIZADORES") row.remove(QStringLiteral("PASSWOR"));
                QStringList cells;
                // A row becomes text such as CODIGO=1|PRECO=2.5, with its cells in the map's
                // alphabetical key order, so the column order of the table plays no part. NULL and
                // empty text look alike here.
                for (auto it = row.cbegin(); it != row.cend(); ++it)
                    cells << it.key() + u'=' + it.value().toString();
                texts << cells.join(u'|');
            }
            // A SELECT without ORDER BY promises no row order, so the texts are sorted before they
            // are compared. Duplicate rows stay in the list, so a difference in their number still
            // shows.
            texts.sort();
            // The keys have the form program.PARAMTMP, the same form as the list of tables
            // expected to be empty.
            all.insert(data::schema::databaseName(t.database) + u'.' + name, texts);
        }
        return all;
    }

private:
    void close()
    {
        // The handles go first: Qt expects no QSqlDatabase copy to be left when a connection is
        // removed, and otherwise warns that the connection is still in use.
        m_dbs.clear();
        for (const char *alias : {"VIDAVAVUD", "TESS01", "FACT01", "CONT01"})
            data::closeConnection(m_prefix + QLatin1String(alias));
    }

    QTemporaryDir m_tmp;
    QString m_dir;
    QString m_prefix;
    std::map<Database, QSqlDatabase> m_dbs;
};

// Rounds to cents, halves away from zero: 3.363 becomes 336.3, then 336, then 3.36. The binary
// value counts, not the decimal one as written: 1.005 * 100 is slightly below 100.5 and gives
// 1.00.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Lets the enum travel through QVariant, which the Database columns of the data-driven tests need
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(Database)

class TestDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        // m_scaled is still null when no row of the scale test has run, for example when a single
        // test is picked on the command line; reset() accepts that.
        m_scaled.reset();
        m_demo.reset();
    }

    void creatingAgainChangesNothing();
    void openOrdersExplodeThroughCompleteSheets();
    void compositionPricesFollowTheirLines();
    void referencesExist_data();
    void referencesExist();
    void scaleMultipliesTheVolume_data();
    void scaleMultipliesTheVolume();
    void scaleBeyondTheLimitWritesNoData();

private:
    // The scale 1 demo, built once in initTestCase() and shared by the tests.
    // creatingAgainChangesNothing() recreates it in place; the others only read it, and a new test
    // should do the same, because the scale test uses its row counts as the base.
    std::unique_ptr<Demo> m_demo;
    std::unique_ptr<Demo> m_scaled; // the same demo at scale 3
};

void TestDemo::initTestCase()
{
    m_demo = std::make_unique<Demo>(1);
}

// Takes three snapshots: the first state, the state after a second creation in the same folder,
// and that of a separate demo in its own folder. The last two must equal the first, table by
// table.
void TestDemo::creatingAgainChangesNothing()
{
    const QMap<QString, QStringList> first = m_demo->snapshot();
    // The work tables (and the users' calculation rows), the print queue and the session row fill
    // only while the program runs; the general version row is written at the first sign-in.
    const QStringList emptyAtStart = {"program.PARAMTMP",      "program.LOGSELENC",    "program.LOGARTIGOS",
                                      "program.LOGFRNENC",     "program.LOGARTGFORN",  "program.LOGCALCULO",
                                      "program.LOGORIGEM",     "program.LOGORIGEMENC", "commercial.FRNENCIMPR",
                                      "general.ACTUAL_VERSAO"};
    // The check works in both directions: a listed table must be empty and an unlisted one must
    // have rows. A newly declared table therefore fails here until the demo fills it or the list
    // names it.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(it.value().isEmpty() == emptyAtStart.contains(it.key()), qPrintable(it.key()));

    m_demo->create(1);
    const QMap<QString, QStringList> again = m_demo->snapshot();
    const Demo elsewhere(1);
    const QMap<QString, QStringList> other = elsewhere.snapshot();
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        QVERIFY2(again.value(it.key()) == it.value(), qPrintable("same folder: " + it.key()));
        QVERIFY2(other.value(it.key()) == it.value(), qPrintable("other folder: " + it.key()));
    }
}

// What the requirements calculation reads: every open article line of an open order names a
// service article whose sheets have an existing frame with materials, pastes with materials and
// existing colours and machines; the materials reached meet open supplier orders and requisitions.
void TestDemo::openOrdersExplodeThroughCompleteSheets()
{
    // Follows the references from order line to service article, sheet, frame, colours, pastes and
    // machine slots, collecting each material on the way in `reached`. At the end that set is
    // compared with supplier orders and requisitions.
    const Demo &d = *m_demo;
    std::map<QString, QVariantMap> articles;
    for (const QVariantMap &a : d.rows(Database::Commercial, "SELECT * FROM ARTIGOSCLS"))
        articles[a["CODIGO"].toString()] = a;
    // Uses find() because operator[] on the map would insert an empty article for an unknown code,
    // and a later existence check would then pass.
    auto isMaterial = [&](const QString &code) {
        const auto it = articles.find(code);
        return it != articles.end() &&
               QStringList{"6", "7", "8", "9", "10", "11"}.contains(it->second["TIPOARTIGO"].toString());
    };
    const QSet<QString> colours = d.values(Database::Commercial, "SELECT CODIGO FROM CORESBASE");
    const QSet<QString> machines = d.values(Database::Program, "SELECT CODIGO FROM MAQUINAS");

    const QList<QVariantMap> lines =
        d.rows(Database::Commercial,
               "SELECT D.ARTIGO, D.DATAENTRG FROM ENCCLIDET D INNER JOIN ENCCLIMAS M ON M.ENCNRO = D.ENCNRO "
               "WHERE D.TIPOREG = 'A' AND D.TOTENT = 'N' AND M.TOTENT = 'N' AND D.QTDCAR > 0");
    // Without this check an empty result would skip the whole loop.
    QVERIFY(!lines.isEmpty());
    bool dueOnWorkingDate = false;
    QSet<QString> reached;
    for (const QVariantMap &line : lines) {
        // Accumulated over all lines: one line due on exactly the working date is enough for the
        // check after the loop.
        dueOnWorkingDate |= line["DATAENTRG"].toDate() == kWorkingDate;
        const QString service = line["ARTIGO"].toString();
        // count() is tested first, so articles[service] is evaluated only for a code that exists
        // and cannot add one.
        QVERIFY2(articles.count(service) && articles[service]["TIPOARTIGO"].toString() == u"3", qPrintable(service));
        data::Query sheets(d.db(Database::Program), "SELECT CODIGO, COMPONENTE, QUADRO, NROQUADROS FROM FICTECMAS "
                                                    "WHERE ARTIGO_SERV = :A");
        sheets.bind("A", service).exec();
        // Counted by hand because not every Qt SQL driver can report the size of a result. Zero
        // sheets for a service fails after the loop.
        int found = 0;
        while (sheets.next()) {
            ++found;
            const QString sheet = sheets.value(0).toString();
            QVERIFY(sheets.value(3).toInt() >= 1 && sheets.value(3).toInt() <= 12);
            // Only 'P' lines are followed as materials. The 'S' lines hold operations, which the
            // "composition operations" reference row covers.
            const QList<QVariantMap> frameLines =
                d.rows(Database::Program, "SELECT ARTIGO FROM QUADROSDET WHERE MAT_SERV = 'P' AND CODIGO = :C",
                       {{"C", sheets.value(2)}});
            QVERIFY2(!frameLines.isEmpty(), qPrintable("frame of sheet " + sheet));
            for (const QVariantMap &l : frameLines) {
                QVERIFY(isMaterial(l["ARTIGO"].toString()));
                reached << l["ARTIGO"].toString();
            }

            const QList<QVariantMap> colourRows = d.rows(
                Database::Program, "SELECT CORFUNDO, CODPASTA FROM FICTECFUNDO WHERE CODIGO = :C", {{"C", sheet}});
            QVERIFY2(!colourRows.isEmpty(), qPrintable("colours of sheet " + sheet));
            // Each colour row names a base colour and a paste. The paste is opened in turn, so its
            // materials count as reached as well.
            for (const QVariantMap &c : colourRows) {
                QVERIFY(colours.contains(c["CORFUNDO"].toString()));
                const QList<QVariantMap> pasteLines =
                    d.rows(Database::Program, "SELECT ARTIGO FROM PASTASDET WHERE MAT_SERV = 'P' AND CODIGO = :C",
                           {{"C", c["CODPASTA"]}});
                QVERIFY2(!pasteLines.isEmpty(), qPrintable("paste of sheet " + sheet));
                for (const QVariantMap &l : pasteLines) {
                    QVERIFY(isMaterial(l["ARTIGO"].toString()));
                    reached << l["ARTIGO"].toString();
                }
            }

            const QList<QVariantMap> machineRows =
                d.rows(Database::Program, "SELECT * FROM FICTECMAQUINAS WHERE CODIGO = :C", {{"C", sheet}});
            QVERIFY2(!machineRows.isEmpty(), qPrintable("machines of sheet " + sheet));
            for (const QVariantMap &m : machineRows) {
                QVERIFY(machines.contains(m["MAQUINA"].toString()));
                // A machine row has three numbered slots, ARTNRO1 to ARTNRO3 with matching QTD and
                // PRECO columns. An empty slot is allowed; a filled one needs a quantity and a
                // price above zero.
                for (int n = 1; n <= 3; ++n) {
                    const QString code = m[QStringLiteral("ARTNRO%1").arg(n)].toString();
                    if (code.isEmpty()) continue;
                    // The sheet window finds slot materials among the articles of type above "5" as text.
                    QVERIFY2(isMaterial(code) && articles[code]["TIPOARTIGO"].toString().compare(u"5") > 0,
                             qPrintable(code));
                    QVERIFY(m[QStringLiteral("QTD%1").arg(n)].toDouble() > 0);
                    QVERIFY(m[QStringLiteral("PRECO%1").arg(n)].toDouble() > 0);
                    reached << code;
                }
            }
        }
        QVERIFY2(found > 0, qPrintable("no sheet for " + service));
    }
    QVERIFY2(dueOnWorkingDate, "no order line within the default delivery limits");

    const QSet<QString> ordered = d.values(
        Database::Commercial, "SELECT ARTIGO FROM FRNENCDET WHERE QTDCAR > 0 AND TOTENT = 'N' AND TIPOREG = 'A'");
    const QSet<QString> requested =
        d.values(Database::Commercial, "SELECT ARTIGO FROM FRNREQDET WHERE APROVADO <> 'S'");
    // More than one shared material is required in each case, so a single chance match does not
    // pass. intersect() changes the set it is called on, hence the copy.
    QVERIFY(QSet<QString>(ordered).intersect(reached).size() > 1);
    QVERIFY(QSet<QString>(requested).intersect(reached).size() > 1);
}

// A frame costs the rounded sum of its lines; a paste's raw materials make exactly 100 % and it
// costs their shares plus the services not counted in "%".
void TestDemo::compositionPricesFollowTheirLines()
{
    const Demo &d = *m_demo;
    const QList<QVariantMap> frames = d.rows(Database::Program, "SELECT CODIGO, PRECO FROM QUADROS");
    QVERIFY(!frames.isEmpty());
    for (const QVariantMap &f : frames) {
        // All lines count here, materials and services alike. For example, 2 at 1.50 and 0.3 at
        // 1.21 give 3.00 + 0.363 = 3.363, so the frame must cost 3.36.
        double total = 0;
        for (const QVariantMap &l :
             d.rows(Database::Program, "SELECT QTD, PRECO FROM QUADROSDET WHERE CODIGO = :C", {{"C", f["CODIGO"]}}))
            total += l["QTD"].toDouble() * l["PRECO"].toDouble();
        // A frame without lines would sum to 0 and could match a price of 0, so a positive total
        // is demanded first.
        QVERIFY(total > 0);
        QCOMPARE(f["PRECO"].toDouble(), round2(total));
    }
    const QList<QVariantMap> pastes = d.rows(Database::Program, "SELECT CODIGO, PRECO FROM PASTASMAS");
    QVERIFY(!pastes.isEmpty());
    for (const QVariantMap &p : pastes) {
        // The quantity of a material is its percentage. With 60 at 2.00 and 40 at 5.00, percent
        // reaches 100 and price is 1.20 + 2.00 = 3.20; a service of 1 at 0.15 in another unit
        // makes it 3.35. A service in "%" adds to neither sum.
        double percent = 0, price = 0;
        for (const QVariantMap &l :
             d.rows(Database::Program, "SELECT MAT_SERV, QTD, PRECO, UNIDADE FROM PASTASDET WHERE CODIGO = :C",
                    {{"C", p["CODIGO"]}})) {
            const double value = l["QTD"].toDouble() * l["PRECO"].toDouble();
            if (l["MAT_SERV"].toString() == u"P")
                percent += l["QTD"].toDouble(), price += value / 100;
            else if (l["UNIDADE"].toString() != u"%")
                price += value;
        }
        // QCOMPARE on doubles allows a tiny relative error, so shares that add up to 100 only
        // within floating-point precision still pass.
        QCOMPARE(percent, 100.0);
        QCOMPARE(p["PRECO"].toDouble(), round2(price));
    }
}

// Each row gives two statements with their databases: the values that are used and the values that
// exist. As each side names its own database, references across databases can be checked, which a
// foreign key could not do.
void TestDemo::referencesExist_data()
{
    QTest::addColumn<Database>("childDb");
    QTest::addColumn<QString>("child");
    QTest::addColumn<Database>("parentDb");
    QTest::addColumn<QString>("parent");
    const auto P = Database::Program, C = Database::Commercial, A = Database::Accounting;
    // The permitted values are a fixed list here, so the parent statement spells them out instead
    // of reading a table.
    QTest::newRow("price type") << P << "SELECT TIPOPRECO FROM PARGER WHERE CODIGO = 1" << P
                                << "SELECT 'F.T' UNION SELECT 'CUP' UNION SELECT 'PMC' UNION SELECT 'PUE'";
    QTest::newRow("structure operation") << P << "SELECT ESTRUTURA FROM PARGER WHERE CODIGO = 1" << P
                                         << "SELECT CODIGO FROM OPERACOES";
    QTest::newRow("machines cost type") << P << "SELECT MAQUINAS_TC FROM PARGER WHERE CODIGO = 1" << P
                                        << "SELECT CODIGO FROM TIPOCUSTO WHERE CLAS = 4";
    QTest::newRow("purchasing department")
        << P << "SELECT DEPARTAMENTO FROM PARGER WHERE CODIGO = 1" << C << "SELECT DEPARTAMENTO FROM DEP_COMPRAS";
    QTest::newRow("consumption movement") << P << "SELECT TRS_CONSUMO FROM PARGER WHERE CODIGO = 1" << C
                                          << "SELECT TrsCod FROM STKTRS WHERE TipoMov = 'SCI'";
    QTest::newRow("return and entry movements")
        << P << "SELECT TRS_DEVOL FROM PARGER UNION SELECT TRS_PRODUTO FROM PARGER" << C << "SELECT TrsCod FROM STKTRS";
    QTest::newRow("warehouses") << P << "SELECT ARMNRO FROM PARGER UNION SELECT ARMZ_PRODUTO FROM PARGER" << C
                                << "SELECT Codigo FROM STKARMAZEM";
    QTest::newRow("operation cost types") << P << "SELECT TC FROM OPERACOES" << P << "SELECT CODIGO FROM TIPOCUSTO";
    QTest::newRow("machine groups") << P << "SELECT GRUPO FROM MAQUINAS" << P << "SELECT CODIGO FROM GRUPOMAQUINAS";
    // Cost centres are kept per year, so a code that exists only under another year counts as
    // missing.
    QTest::newRow("machine cost centres of the working year")
        << P << "SELECT CCUSTO FROM MAQUINAS" << A << "SELECT CODIGO FROM CCUSTO WHERE ANO = :WAno";
    QTest::newRow("design customers") << P << "SELECT CLINRO FROM DESENHO" << C << "SELECT CODIGO FROM CLIENTES";
    QTest::newRow("design print types") << P << "SELECT TIPOESTAMP FROM DESENHO" << P
                                        << "SELECT CODIGO FROM TIPOESTAMP";
    QTest::newRow("frame, paste, die and ink articles")
        << P
        << "SELECT ARTIGO FROM QUADROS UNION SELECT ARTIGO FROM PASTASMAS UNION SELECT ARTIGO FROM CUNHOS "
           "UNION SELECT ARTIGO FROM TINTAS"
        << C << "SELECT CODIGO FROM ARTIGOSCLS WHERE TIPOARTIGO IN ('6', '7', '8', '9', '10', '11')";
    // Service lines store the TIPOCUSTO of an operation in their ARTIGO column, not its CODIGO, so
    // the parent statement selects that column.
    QTest::newRow("composition operations")
        << P
        << "SELECT ARTIGO FROM QUADROSDET WHERE MAT_SERV = 'S' UNION SELECT ARTIGO FROM PASTASDET WHERE MAT_SERV = 'S'"
        << P << "SELECT TIPOCUSTO FROM OPERACOES";
    QTest::newRow("sheet components") << P << "SELECT COMPONENTE FROM FICTECMAS" << P
                                      << "SELECT CODIGO FROM COMPONENTES";
    QTest::newRow("sheet designs") << P << "SELECT DESENHO FROM FICTECMAS" << P << "SELECT CODIGO FROM DESENHO";
    QTest::newRow("sheet customers") << P << "SELECT CLIENTE FROM FICTECMAS" << C << "SELECT CODIGO FROM CLIENTES";
    // The name of a responsible person is checked only where the matching approval is 'S'; other
    // sheets may leave it open.
    QTest::newRow("quality responsibles") << P
                                          << "SELECT APROVRESP FROM FICTECMAS WHERE APROVADO = 'S' UNION SELECT "
                                             "APROVRESP1 FROM FICTECMAS WHERE APROVADO1 = 'S'"
                                          << C << "SELECT NRO FROM UTILIZADORES";
    // The demo user is added to the children, so the user must exist even if no requisition
    // carries that number.
    QTest::newRow("requisition users") << C << "SELECT UTILIZADOR FROM FRNREQMAS UNION SELECT :WUtil" << C
                                       << "SELECT NRO FROM UTILIZADORES";
    QTest::newRow("supplier prices") << C << "SELECT CODFORN FROM STKARTGFORN" << C
                                     << "SELECT CODIGO FROM FORNECEDORES";
    QTest::newRow("supplier payment terms")
        << C << "SELECT CNDPGT FROM FORNECEDORES" << C << "SELECT CODIGO FROM CNDPGT";
    // An empty value would count as a reference like any other, so orders without a postal code
    // are filtered out.
    QTest::newRow("supplier-order postal codes")
        << C << "SELECT CODPOSTAL FROM FRNENCMAS WHERE CODPOSTAL <> ''" << C << "SELECT CODPOSTAL FROM CODPOSTAL";
    QTest::newRow("requisition deliveries in the calendar")
        << C << "SELECT DATAENTRG FROM FRNREQDET UNION SELECT DATAENTRG FROM ENCCLIDET" << C
        << "SELECT DATA FROM CALENDARIO";
    // The child is the bound year itself. The inner join yields it only if both parameter tables
    // have a row for that year.
    QTest::newRow("parameters of the working year")
        << C << "SELECT :WAno" << C << "SELECT P.ANO FROM PARGER P INNER JOIN STKPARGER S ON S.ANO = P.ANO";
    QTest::newRow("colour rights in the commercial copy")
        << C << "SELECT :WUtil" << C
        << "SELECT UTIL FROM APLICACAODET WHERE APLICACAO = 'MODULO BASE' AND CAPITULO = 'Tabelas' "
           "AND PROGRAMA = 'Combinacoes de Cores' AND ACEDER = 'S'";
}

void TestDemo::referencesExist()
{
    QFETCH(Database, childDb);
    QFETCH(QString, child);
    QFETCH(Database, parentDb);
    QFETCH(QString, parent);
    // Both values are offered to every statement; rows() binds just the ones it mentions. The year
    // is passed as text, which suits the comparison, since values() turns results into text too.
    const QVariantMap params = {{"WAno", QString::number(kWorkingDate.year())}, {"WUtil", setup::kDemoUser}};
    const QSet<QString> children = m_demo->values(childDb, child, params);
    const QSet<QString> parents = m_demo->values(parentDb, parent, params);
    // An empty child set would have nothing missing and would pass without checking anything.
    QVERIFY(!children.isEmpty());
    const QSet<QString> missing = QSet<QString>(children).subtract(parents);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(u',')));
}

void TestDemo::scaleMultipliesTheVolume_data()
{
    QTest::addColumn<Database>("db");
    QTest::addColumn<QString>("table");
    // Listed here are tables whose whole content grows with the scale. A table with a fixed number
    // of rows at every scale would fail the exact comparison.
    for (const char *t : {"ENCCLIMAS", "ENCCLIDET", "ARTIGOSCLS", "FRNENCDET", "FRNREQDET"})
        QTest::newRow(t) << Database::Commercial << QString::fromLatin1(t);
    for (const char *t : {"FICTECMAS", "FICTECFUNDO", "FICTECMAQUINAS", "QUADROSDET", "PASTASDET"})
        QTest::newRow(t) << Database::Program << QString::fromLatin1(t);
}

void TestDemo::scaleMultipliesTheVolume()
{
    QFETCH(Database, db);
    QFETCH(QString, table);
    // Built by the first row that needs it and then kept for the remaining ones, as QtTest calls
    // this function once per table.
    if (!m_scaled) {
        // Grown from a demo of scale 1 in the same folder: the later series come with all their rows.
        m_scaled = std::make_unique<Demo>(1);
        m_scaled->create(3);
    }
    // Exact, not approximate: 40 rows at scale 1 must be 120 at scale 3. Rows left over or doubled
    // while growing from 1 to 3 would show here.
    QCOMPARE(m_scaled->count(db, table), 3 * m_demo->count(db, table));
}

// A scale whose composition lines would not fit their 16-bit numbers is refused before any of
// the demo's data is written, rather than failing half-way with one database already committed.
void TestDemo::scaleBeyondTheLimitWritesNoData()
{
    QTemporaryDir dir;
    setup::DemoOptions o;
    o.dir = dir.path();
    o.scale = 601;
    o.workingDate = kWorkingDate;
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, setup::createDemo(o));
    // The refusal still leaves a configuration and a commercial database with its tables, so the
    // row count can be read through an ordinary connection.
    const data::Config config = data::Config::load(dir.filePath("tessaril.ini"));
    // Starts at -1 so that the expected 0 can come only from the query.
    int articles = -1;
    {
        // The inner block ends the life of this handle before closeConnection() removes the
        // connection it refers to.
        const QSqlDatabase commercial = data::openConnection(config, "TEST_DEMO_REFUSED", "FACT01", {});
        articles = data::scalar(commercial, "SELECT COUNT(*) FROM ARTIGOSCLS").toInt();
    }
    data::closeConnection("TEST_DEMO_REFUSED");
    QCOMPARE(articles, 0);
}

QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
