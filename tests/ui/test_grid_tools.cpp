// A grid's "Exportar" and "Localizar" over a dataset of a SQLite installation: the workbook read
// back with openpyxl keeps the grid's titles in bold, its numbers and dates typed in the decimals
// shown and its texts as texts; CSV with ";" and the decimal comma; the format from the name or
// the filter; a file that cannot be written reported and nothing left behind; valid sheet names;
// the search folding case and accents and going round past the last row.
#include "data/connections.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/sql.h"
#include "support/installation.h"
#include "support/user_driving.h"
#include "support/workbook_reader.h"
#include "ui/db_grid.h"
#include "ui/grid_export.h"
#include "ui/prompter.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// exportAs() compares the dialog's filter list with these two joined by ";;", so a change of
// wording or order in the grid's filters has to be made here too.
const QString kXlsx = QStringLiteral("Folha de cálculo Excel (*.xlsx)");
const QString kCsv = QStringLiteral("Folha de cálculo CSV (*.csv)");

} // namespace

// Each test drives one grid over three DESENHO rows through its actions, with the file dialog and
// the search prompt replaced by lambdas, and then checks what reached the disk, the dataset or the
// recording prompter.
class TestGridTools : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every data row as well as every plain test, so no
    // row sees the files, the current row or the last searched text of another.
    void init();
    void cleanup();

    void exportsTypedWorkbook();
    void exportsCsvWithDecimalComma();
    void formatFromNameOrFilter_data();
    void formatFromNameOrFilter();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void sheetNamesFollowTheRules_data();
    void sheetNamesFollowTheRules();
    void findsNextRowFoldingCaseAndAccents_data();
    void findsNextRowFoldingCaseAndAccents();
    void shownTextReadAsTypedCell_data();
    void shownTextReadAsTypedCell();
    void otherViewExportsItsRowsByCtrlE();

private:
    // Exports through the grid's action, the file dialog answered with `typed` in `dir` and `filter`.
    QString exportAs(const QString &typed, const QString &filter = kXlsx);

    std::unique_ptr<testsupport::Installation> m_inst;
    std::unique_ptr<data::Dataset> m_ds;
    std::unique_ptr<QDialog> m_window;
    // Not owned: the grid is a child of m_window and goes with it, so the pointer is stale between
    // cleanup() and the next init().
    ui::DbGrid *m_grid = nullptr;
    ui::RecordingPrompter *m_prompter = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGridTools::init()
{
    m_prompter = testsupport::installRecordingPrompter();
    m_dir = std::make_unique<QTemporaryDir>();
    m_inst = testsupport::Installation::sqlite();
    m_inst->connectAll();
    const QSqlDatabase db = data::connection(data::kProgram);
    struct Row {
        int code;
        QVariant name, price, development, date, developed;
    };
    // The values are picked for the edges: 0.125 has more decimals than the price column shows,
    // 1000.0 has none to show, the third row has nulls, and "CONFECÇÕES" and "Confecções" differ
    // only in case for the search.
    const QList<Row> rows{
        {1, "CONFECÇÕES LDA", 1234.5, 2.5, QDateTime(QDate(2025, 3, 14), QTime(0, 0)), "S"},
        {2, "Tinturaria Confecções", 0.125, 1000.0, QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "N"},
        {3, "Estamparia", QVariant(), QVariant(), QVariant(), "N"},
    };
    for (const Row &r : rows)
        data::execute(
            db,
            "INSERT INTO DESENHO (CODIGO, OBSERV1, PRECOESTAMP, PRECODESENVOL, DATA, DESENV) "
            "VALUES (:C, :N, :P, :D, :T, :S)",
            {{"C", r.code}, {"N", r.name}, {"P", r.price}, {"D", r.development}, {"T", r.date}, {"S", r.developed}});
    m_ds = std::make_unique<data::Dataset>(QLatin1String(data::kProgram));
    m_ds->setTable(QStringLiteral("DESENHO"));
    // The order makes the row index the code less one, which the search tests count on: code 3 is
    // row 2.
    m_ds->setSql(QStringLiteral("Select * From DESENHO Order By CODIGO"));
    m_ds->open();

    m_window = std::make_unique<QDialog>();
    // The colon and brackets are not allowed in a sheet name; the exports expect them dropped,
    // giving "Tabela de Desenhos Teste".
    m_window->setWindowTitle(QStringLiteral("Tabela de Desenhos: [Teste]"));
    m_grid = new ui::DbGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The model belongs to the grid but reads through a plain pointer to the dataset, so the
    // window has to be destroyed before m_ds.
    auto *model = new data::DatasetModel(m_ds.get(), m_grid);
    model->addColumn("CODIGO", "Código");
    model->addColumn("OBSERV1", "Designação");
    model->addColumn("PRECOESTAMP", "Preço", data::DisplayFormat::number("#,##0.00"));
    // The "#" decimals are optional: 2.5 shows one and 1000 shows none, while the "0.00" of the
    // price always shows two. The workbook test expects a cell format per value for this reason.
    model->addColumn("PRECODESENVOL", "Desenvolv.", data::DisplayFormat::number("#,###.########"));
    model->addColumn("DATA", "Data", data::DisplayFormat::date());
    model->addColumn("DESENV", "Desenv.", data::DisplayFormat::checkBox());
    model->addColumn("CLINRO", "Cliente");
    m_grid->setModel(model);
    m_grid->setColumnHidden(6, true); // not shown, not exported
    // The list names the fields "Localizar" looks in. The price is not among them, so a search for
    // "1234" finds nothing although the first row holds 1234.5.
    m_grid->addExportAndFind({"CODIGO", "OBSERV1"});
    new QVBoxLayout(m_window.get());
    m_window->layout()->addWidget(m_grid);
}

// Takes things down from user to used: the window with its grid and model, then the dataset they
// read, then the installation that set up its connection. Another order would leave a live object
// pointing at a destroyed one.
void TestGridTools::cleanup()
{
    m_window.reset();
    m_ds.reset();
    m_inst.reset();
    m_dir.reset();
}

// Returns the path as typed, not as written: for "lista" under the workbook filter the file is
// "lista.xlsx", and the caller has to work that out itself. An empty `typed` plays a cancelled
// dialog.
QString TestGridTools::exportAs(const QString &typed, const QString &filter)
{
    QStringList asked;
    m_grid->chooseSaveFile = [&](QWidget *, const QString &caption, const QString &filters, QString *selected) {
        asked << caption + " | " + filters;
        *selected = filter;
        return typed.isEmpty() ? QString() : m_dir->filePath(typed);
    };
    // The action runs its slot before trigger() returns, so the file, or the error message, is
    // there when the caller looks.
    m_grid->exportAction()->trigger();
    // Only a warning, because QCOMPARE returns without a value and cannot be used in a function
    // that returns a QString.
    if (asked != QStringList{"Exportar | " + kXlsx + ";;" + kCsv}) qWarning() << "asked" << asked;
    return m_dir->filePath(typed);
}

void TestGridTools::exportsTypedWorkbook()
{
    const QString path = exportAs("desenhos.xlsx");
    QCOMPARE(m_prompter->texts(ui::RecordingPrompter::Kind::Error), QStringList());
    const testsupport::Workbook book = testsupport::readWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"Tabela de Desenhos Teste"});
    // A cell reads as kind, value and number format parted by "|", with a leading "*" for bold.
    // The stored value stays exact and only the format follows the display: 0.125 is kept whole
    // under "#,##0.00", and under the optional decimals 2.5 gets "#,##0.0" but 1000 gets "#,##0".
    const QList<QStringList> expected{
        {"*text|Código", "*text|Designação", "*text|Preço", "*text|Desenvolv.", "*text|Data", "*text|Desenv."},
        {"number|1|0", "text|CONFECÇÕES LDA", "number|1234.5|#,##0.00", "number|2.5|#,##0.0",
         "date|2025-03-14T00:00:00|dd/mm/yyyy", "text|S"},
        {"number|2|0", "text|Tinturaria Confecções", "number|0.125|#,##0.00", "number|1000|#,##0",
         "date|2024-12-31T00:00:00|dd/mm/yyyy", "text|N"},
        // Nulls stay empty; a hidden column is left out.
        {"number|3|0", "text|Estamparia", "empty", "empty", "empty", "text|N"},
    };
    // The widths checked next are in characters: "Tinturaria Confecções" has 21, so its column
    // must lie from 21 up to 39, and a date such as 14/03/2025 needs 10.
    QCOMPARE(book.rows, expected);
    // Columns as wide as their widest cell.
    QVERIFY2(book.widths.size() == 6 && book.widths[1] >= QString("Tinturaria Confecções").size() &&
                 book.widths[1] < 40 && book.widths[4] >= 10,
             qPrintable(QString::number(book.widths.value(1))));
}

void TestGridTools::exportsCsvWithDecimalComma()
{
    const QString path = exportAs("desenhos.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark lets Excel read the accents properly. It is three bytes long,
    // hence the mid(3) before the text is compared.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Unlike the workbook, CSV carries the rounded text: 0.125 becomes "0,13" and 1234.5 becomes
    // "1234,50", without a thousands point. The last line also ends in CR LF, so the split leaves
    // an empty string at the end.
    QCOMPARE(
        QString::fromUtf8(bytes.mid(3)).split("\r\n"),
        QStringList({"Código;Designação;Preço;Desenvolv.;Data;Desenv.", "1;CONFECÇÕES LDA;1234,50;2,5;14/03/2025;S",
                     "2;Tinturaria Confecções;0,13;1000;31/12/2024;N", "3;Estamparia;;;;N", ""}));
}

void TestGridTools::formatFromNameOrFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    // The first bytes tell the formats apart whatever the name says: an xlsx file is a ZIP archive
    // and starts with "PK", the CSV starts with its byte order mark.
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("no extension, workbook filter") << "lista" << kXlsx << "lista.xlsx" << QByteArray("PK");
    QTest::newRow("no extension, CSV filter") << "lista" << kCsv << "lista.csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow(".csv under the workbook filter")
        << "lista.csv" << kXlsx << "lista.csv" << QByteArray("\xEF\xBB\xBF");
    // The extension is matched without regard to case and outranks the filter, yet the name is
    // kept as typed, not turned into ".xlsx".
    QTest::newRow(".XLSX under the CSV filter") << "lista.XLSX" << kCsv << "lista.XLSX" << QByteArray("PK");
    // ".v2" names neither format, so it counts as part of the name and the filter decides:
    // "lista.v2" becomes "lista.v2.csv".
    QTest::newRow("other extension kept, filter's added")
        << "lista.v2" << kCsv << "lista.v2.csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("no name given") << "" << kXlsx << "" << QByteArray();
}

void TestGridTools::formatFromNameOrFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    exportAs(typed, filter);
    // Listing the whole folder, hidden files included, proves the name and also that no second or
    // temporary file stays behind; after a cancelled dialog it must be empty.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             written.isEmpty() ? QStringList() : QStringList{written});
    if (written.isEmpty()) return;
    QFile file(m_dir->filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(start));
}

// Two ways to fail, each in both formats: "em/falta" is never created, and "pasta.xlsx" and
// "pasta.csv" exist as folders under the very name asked for.
void TestGridTools::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("folder missing, workbook") << "em/falta/lista.xlsx";
    QTest::newRow("folder missing, CSV") << "em/falta/lista.csv";
    QTest::newRow("a folder in the way, workbook") << "pasta.xlsx";
    QTest::newRow("a folder in the way, CSV") << "pasta.csv";
}

void TestGridTools::unwritableFileIsReported()
{
    QFETCH(QString, typed);
    // Both folders are made for every row, so the listing at the end is the same whichever case
    // runs.
    QVERIFY(QDir(m_dir->path()).mkpath("pasta.xlsx"));
    QVERIFY(QDir(m_dir->path()).mkpath("pasta.csv"));
    const QString path = exportAs(typed);
    // Exactly one message: a failure reported twice, or passed over in silence, fails here. Only
    // its beginning is compared, which leaves room for a reason after the path.
    QCOMPARE(m_prompter->texts(ui::RecordingPrompter::Kind::Error).size(), 1);
    QVERIFY2(m_prompter->texts(ui::RecordingPrompter::Kind::Error)
                 .first()
                 .startsWith("Não foi possível gravar o ficheiro : " + path),
             qPrintable(m_prompter->texts(ui::RecordingPrompter::Kind::Error).first()));
    // No temporary file is left beside it, and the folders are as they were.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"pasta.csv", "pasta.xlsx"}));
    // The listing above does not look inside the folders, so this catches a file written into the
    // one that was in the way.
    QVERIFY(QDir(m_dir->filePath("pasta.xlsx")).isEmpty());
}

void TestGridTools::sheetNamesFollowTheRules_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Tabela de Tipos de Custo"
                           << "Tabela de Tipos de Custo";
    QTest::newRow("forbidden characters") << "a[b]c:d*e?f/g\\h"
                                          << "abcdefgh";
    // The first 31 characters end in the blank after "Floco". The expected name is trimmed before
    // the comparison, so the result has 30.
    QTest::newRow("longer than 31") << "Tabela de Pastas;Colas e Floco - Composição"
                                    << "Tabela de Pastas;Colas e Floco ";
    QTest::newRow("apostrophes around") << "'Citação'"
                                        << "Citação";
    // Dropping the three signs leaves only blanks, which are no name either, so the default is
    // used as for an empty caption.
    QTest::newRow("nothing left") << " ?*: "
                                  << "Folha1";
    QTest::newRow("empty") << ""
                           << "Folha1";
}

void TestGridTools::sheetNamesFollowTheRules()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    const QString made = ui::sheetName(caption);
    QCOMPARE(made, name.trimmed());
    QVERIFY(made.size() <= 31);
    // The workbook takes it as its sheet's name.
    m_window->setWindowTitle(caption);
    // The export takes its sheet name from the window's title. Comparing with `made` shows that it
    // goes through the same rules and that openpyxl reads the name back unchanged.
    const testsupport::Workbook book = testsupport::readWorkbook(exportAs("nome.xlsx"));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{made});
}

// Rows count from 0. The search begins after the current row, goes round and tries the current row
// last: from row 1, "confecções" passes row 2 and stops at row 0.
void TestGridTools::findsNextRowFoldingCaseAndAccents_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found"); // -1: not found, the row stays
    QTest::newRow("lower case finds capitals") << 0 << "confecções" << 1;
    QTest::newRow("round past the last row") << 1 << "confecções" << 0;
    QTest::newRow("without accents") << 0 << "CONFECCOES" << 1;
    // The search goes through rows 0 and 1 and comes back to where it began. That is a find, so no
    // message or beep is expected although the row does not change.
    QTest::newRow("only the current row holds it") << 2 << "estampa" << 2;
    QTest::newRow("the code") << 0 << "3" << 2;
    QTest::newRow("a field not searched") << 0 << "1234" << -1;
    QTest::newRow("nowhere") << 1 << "xyz" << -1;
}

void TestGridTools::findsNextRowFoldingCaseAndAccents()
{
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(int, found);
    m_ds->setCurrentRow(from);
    QStringList shownFirst;
    m_grid->askText = [&](QWidget *, const QString &caption, const QString &label, QString &typed) {
        // `typed` comes in holding the text to start from. On a new grid it is empty, so the
        // recorded line ends right after the label.
        shownFirst << caption + " | " + label + typed;
        typed = text;
        return true;
    };
    m_grid->findAction()->trigger();
    QCOMPARE(shownFirst, QStringList{"Localizar | Texto a localizar : "});
    const int now = found < 0 ? from : found;
    // Dataset and grid have to agree on the current row, both after a find and when nothing was
    // found and they stay at `from`.
    QCOMPARE(m_ds->currentRow(), now);
    QCOMPARE(m_grid->currentIndex().row(), now);
    QCOMPARE(m_prompter->messages(), found < 0 ? QStringList{"Texto não encontrado : " + text} : QStringList());
    QCOMPARE(m_prompter->beeps(), found < 0 ? 1 : 0);
    // The next search starts from the text last looked for.
    m_grid->askText = [&](QWidget *, const QString &, const QString &, QString &typed) {
        shownFirst << typed;
        // Returning false cancels the prompt: the text offered is recorded, and the row must not
        // move. The text is remembered even when the first search failed.
        return false;
    };
    m_grid->findAction()->trigger();
    QCOMPARE(shownFirst.last(), text);
    QCOMPARE(m_ds->currentRow(), now);
}

// The cells hold only text, so the type has to come from its Portuguese form: the comma marks
// decimals and the point groups thousands. "-1.234,50" becomes -1234.5 and its two decimals and
// grouping give "#,##0.00".
void TestGridTools::shownTextReadAsTypedCell_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("cell");
    QTest::newRow("whole number") << "42" << "number|42|0";
    QTest::newRow("decimal comma") << "0,125" << "number|0.125|0.000";
    QTest::newRow("thousands") << "-1.234,50" << "number|-1234.5|#,##0.00";
    QTest::newRow("money") << "1.234,50 €" << "number|1234.5|#,##0.00 \"€\"";
    // As a number it would lose its zeros and come back as 7, so it stays text.
    QTest::newRow("code with a leading zero") << "007" << "text|007";
    // A thousands point needs three digits after it. Here there is one, and reading it as 1.5 or
    // 15 would be a guess.
    QTest::newRow("point that is no thousands") << "1.5" << "text|1.5";
    QTest::newRow("date") << "14/03/2025" << "date|2025-03-14T00:00:00|dd/mm/yyyy";
    QTest::newRow("date and time") << "14/03/2025 09:30" << "date|2025-03-14T09:30:00|dd/mm/yyyy hh:mm";
    // It has the form of a date, but February has no day 31, so the text is kept as it stands.
    QTest::newRow("no date") << "31/02/2025" << "text|31/02/2025";
    QTest::newRow("text") << "Quadro 1" << "text|Quadro 1";
    QTest::newRow("blank") << "  " << "empty";
}

void TestGridTools::shownTextReadAsTypedCell()
{
    QFETCH(QString, shown);
    QFETCH(QString, cell);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), shown);
    // The cell is read without a grid, then written as a sheet of one cell and read back, so the
    // check covers both the reading of the text and what the file stores.
    const ui::SheetCell read = ui::shownCell(model.index(0, 0));
    ui::Sheet sheet{QStringLiteral("Folha1"), {{read}}};
    const QString path = m_dir->filePath("celula.xlsx");
    ui::writeSheet(sheet, path);
    const testsupport::Workbook book = testsupport::readWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // A sheet whose only cell is blank may read back with no rows at all; the default makes that
    // count as "empty" too.
    QCOMPARE(book.rows.value(0).value(0, "empty"), cell);
}

void TestGridTools::otherViewExportsItsRowsByCtrlE()
{
    auto *view = new QTableWidget(3, 2, m_window.get());
    view->setObjectName("GridOrigem");
    view->setHorizontalHeaderLabels({"Origem", "Quantidade"});
    // "1.234,50" and "10,80" are strings here, yet the export has to turn them into numbers; the
    // third row is there to be hidden.
    const QList<QStringList> rows{{"Quadro 1", "1.234,50"}, {"Pasta 10", "10,80"}, {"Escondida", "1"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            view->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    view->setRowHidden(2, true); // not shown, not exported
    m_window->layout()->addWidget(view);
    ui::GridExport *exporter = ui::addGridExport(view);
    QCOMPARE(ui::addGridExport(view), exporter); // once only
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The context menu policy lists the view's own actions, so "Exportar" shows on a right click
    // only if it has been added to them.
    QVERIFY(view->actions().contains(exporter->action()));
    const QString path = m_dir->filePath("origem.xlsx");
    // The filter is left unset, so the ".xlsx" of the path alone decides the format.
    exporter->chooseSaveFile = [&](QWidget *, const QString &, const QString &, QString *) { return path; };
    m_window->show();
    // A shortcut is matched against the active window and the focused widget, so both are waited
    // for before the key is sent; without them Ctrl+E could go unheard.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
    const testsupport::Workbook book = testsupport::readWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // The view has no title of its own: the sheet is named after the window that holds it, as for
    // the grid.
    QCOMPARE(book.sheets, QStringList{"Tabela de Desenhos Teste"});
    // These rows also prove which export ran, since the grid in the same window has one too.
    // "10,80" becomes 10.8 with format "0.00": two decimals as shown, and no grouping because the
    // text had none.
    QCOMPARE(book.rows, (QList<QStringList>{{"*text|Origem", "*text|Quantidade"},
                                            {"text|Quadro 1", "number|1234.5|#,##0.00"},
                                            {"text|Pasta 10", "number|10.8|0.00"}}));
}

QTEST_MAIN(TestGridTools)
#include "test_grid_tools.moc"
