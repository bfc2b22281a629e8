// The colours page of the technical-sheet window, driven as a user would: a new row takes its
// colour and sequence place, checked against the colour table and the rows of the sheet row, then
// its paste; an existing row is edited without its key; the row is saved on coming back to the
// grid and found again after the reload; the table buttons reopen the lists they may change.
#include "data/company_modules.h"
#include "masters/colour_combinations.h"
#include "sheet_colours_tabs.h"
#include "sheet_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techdata/frames_pastes.h"
#include "techsheets/colours_page.h"
#include "techsheets/sheet_window.h"
#include "ui/application.h"
#include "ui/db_grid.h"

#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

using sheettest::SheetSession;
using techsheets::ColoursPage;
using techsheets::TTESSF025;
using testsupport::focused;
using testsupport::press;
using testsupport::type;

namespace {

// Sheet 40, component 2, holds colour 5 at places 1 and 3 and colour 6 at place 2 (in key order:
// 5/1, 5/3, 6/2).
const int kSheet = 40;
const int kComponent = 2;

} // namespace

class TestSheetColours : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sameColourAtTwoPlacesThenDuplicateRefused();
    void duplicateThroughRealMessageShowsTheStoredRow();
    void newRowRefusals_data();
    void newRowRefusals();
    void editedRowSavedAndFoundAgain();
    void observationRechecksThePaste();
    void numbersMayStayEmpty_data();
    void numbersMayStayEmpty();
    void tableButtonAdditionsAcceptedAtOnce_data();
    void tableButtonAdditionsAcceptedAtOnce();
    void lookups();
    void newRowSentOnlyWithItsKey();
    void cancelAndDelete();
    void rights_data();
    void rights();

private:
    // The window on sheet 40/2 with its colours page shown and the grid entered, through the tabs.
    std::unique_ptr<TTESSF025> openPage()
    {
        auto w = m_session->openSheets();
        if (!w) return nullptr;
        testsupport::clickCell(w->DBGrid1, w->header().findRow("CODIGO;COMPONENTE", {kSheet, kComponent}));
        if (!sheettest::clickTab(w->NB, 2) || !sheettest::clickTab(w->NBCores, 1)) return nullptr;
        QCoreApplication::processEvents();
        if (focused() != "DBGrid2" || w->header().value("CODIGO").toInt() != kSheet) return nullptr;
        m_session->prompter->clear();
        return w;
    }
    // Access to the colours table, which the company's commercial copy of the rights rows gives.
    void grantColourTable(const QString &access)
    {
        SheetSession::run(m_session->commercial(),
                          "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER) "
                          "VALUES ('MODULO BASE', 'Tabelas', 'Combinacoes de Cores', 1, :U, :A)",
                          {{"U", sheettest::kUser}, {"A", access}});
        data::TDTEMPRESAS::instance()->APLICACAODET1.refresh();
    }
    // Inserir, the colour and the place typed and left by Tab.
    static void newKey(ColoursPage &p, const QString &colour, const QString &place)
    {
        press(p.BotInserirCores);
        QCOMPARE(focused(), QString("Edit_Cor"));
        // Nothing of the row shown before is proposed.
        QCOMPARE(p.Edit_Cor->text(), QString());
        type(p.Edit_Cor, colour);
        QTest::keyClick(p.Edit_Cor, Qt::Key_Tab);
        if (focused() != "Edit_SeqCor") return;
        typeSequence(p, place);
        QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
    }
    static void typeSequence(ColoursPage &p, const QString &place)
    {
        p.Edit_SeqCor->selectAll();
        QTest::keyClick(p.Edit_SeqCor, Qt::Key_Backspace);
        QTest::keyClicks(p.Edit_SeqCor, place);
    }
    // From the paste on: each field typed (empty: as it is) and left by Tab, the last into the grid.
    static void restOfRow(ColoursPage &p, const QStringList &values)
    {
        ui::DbEdit *fields[] = {p.Edit_Pasta, p.DBEdit24, p.Edit_Pressao, p.Edit_Recladas, p.Edit_Observ};
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(focused(), fields[i]->objectName());
            if (!values[i].isNull()) type(fields[i], values[i]);
            QTest::keyClick(fields[i], Qt::Key_Tab);
        }
    }
    // The stored rows of the sheet row, "colour/place paste quantity" in key order.
    QStringList stored() const
    {
        QStringList out;
        QSqlQuery q(m_session->program());
        q.prepare("SELECT CORFUNDO, SEQCOR, CODPASTA, QUANTID FROM FICTECFUNDO WHERE CODIGO = :C AND COMPONENTE = :K"
                  " ORDER BY CORFUNDO, SEQCOR");
        q.bindValue(":C", kSheet);
        q.bindValue(":K", kComponent);
        q.exec();
        while (q.next())
            out << QString("%1/%2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                       .arg(q.value(3).isNull() ? QString("-") : q.value(3).toString());
        return out;
    }
    // What the database refused: the error dialog's texts and the update-error dialogs.
    QStringList refusals() const
    {
        return m_session->prompter->texts(ui::RecordingPrompter::Kind::Error) +
               m_session->prompter->texts(ui::RecordingPrompter::Kind::Dialog);
    }
    static QString currentKey(ColoursPage &p)
    {
        const data::Dataset &d = *p.DBGrid2->dataset();
        return QString("%1/%2").arg(d.value("CORFUNDO").toInt()).arg(d.value("SEQCOR").toInt());
    }
    // Leaves the grid on the row of `key` ("6/2"): the row in editing, the focus on the paste.
    static void editRow(ColoursPage &p, const QString &key)
    {
        data::Dataset &d = *p.DBGrid2->dataset();
        const int row = d.findRow("CORFUNDO;SEQCOR", {key.section('/', 0, 0).toInt(), key.section('/', 1).toInt()});
        QVERIFY(row >= 0);
        testsupport::clickCell(p.DBGrid2, row);
        QTest::keyClick(p.DBGrid2, Qt::Key_Tab);
        QCOMPARE(focused(), QString("Edit_Pasta"));
        QCOMPARE(currentKey(p), key);
    }

    std::unique_ptr<SheetSession> m_session;
};

void TestSheetColours::init()
{
    techsheets::colourPageState() = {};
    m_session = std::make_unique<SheetSession>();
    grantColourTable("S");
    data::execute(m_session->commercial(), "INSERT INTO CORESBASE (CODIGO, DESIGNACAO, SIGLACOR) VALUES "
                                           "(5, 'AZUL MARINHO', 'AZM'), (6, 'VERMELHO', 'VRM')");
    data::execute(m_session->program(), "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) VALUES "
                                        "(7, 'MP3', 'Pasta azul', 'P', 1), (8, 'MP4', 'Pasta vermelha', 'P', 1)");
    for (auto [sheet, component] : {std::pair{39, 1}, std::pair{kSheet, kComponent}, std::pair{41, 1}})
        m_session->addSheet(sheet, component, 10);
    // One machine row, whose grid the colours tab is reached from.
    data::execute(m_session->program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Rotativas', 1)");
    data::execute(m_session->program(), "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO) VALUES ('M1', 'Rotativa', 1)");
    data::execute(m_session->program(), "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, DIFICULDADE, "
                                        "ACERTO_MIN, RENDIMENTO_HR) VALUES (40, 2, 1, 'M1', 1, 1, 100)");
    data::execute(m_session->program(),
                  "INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA) VALUES "
                  "(40, 2, 5, 1, 0.5, 7), (40, 2, 6, 2, 0.25, 8), (40, 2, 5, 3, 1, 7), (41, 1, 5, 1, 2, 7)");
}

void TestSheetColours::cleanup()
{
    m_session.reset();
}

void TestSheetColours::sameColourAtTwoPlacesThenDuplicateRefused()
{
    data::execute(m_session->program(), "DELETE FROM FICTECFUNDO WHERE CODIGO = 40");
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    for (const QString place : {"1", "2"}) {
        newKey(p, "5", place);
        QCOMPARE(p.Label_Cor->text(), QString("AZUL MARINHO"));
        // The grid names the row's colour before it is saved.
        QCOMPARE(p.DBGrid2->dataset()->value("DESIGNCOR").toString(), QString("AZUL MARINHO"));
        restOfRow(p, {"7", "1,5", "", "", ""});
        QCOMPARE(focused(), QString("DBGrid2"));
        QCOMPARE(currentKey(p), "5/" + place);
    }
    QCOMPARE(stored(), QStringList({"5/1 7 1.5", "5/2 7 1.5"}));
    QCOMPARE(m_session->prompter->messages(), QStringList());

    newKey(p, "5", "1");
    QCOMPARE(m_session->prompter->messages(), QStringList{"Registo já Existe... <Enter>"});
    QCOMPARE(m_session->prompter->beeps(), 1);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(currentKey(p), QString("5/1"));
    QCOMPARE(p.DBGrid2->dataset()->rowCount(), 2);
    QCOMPARE(stored(), QStringList({"5/1 7 1.5", "5/2 7 1.5"}));
}

void TestSheetColours::duplicateThroughRealMessageShowsTheStoredRow()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    press(p.BotInserirCores);
    type(p.Edit_Cor, "6");
    QTest::keyClick(p.Edit_Cor, Qt::Key_Tab);
    typeSequence(p, "2");
    m_session->installRealPrompter();
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Registo já Existe... <Enter>"));
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("DBGrid2"));
    // The stored 6/2, between the other two rows, is the one shown; nothing was added.
    QCOMPARE(currentKey(p), QString("6/2"));
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 7 1", "6/2 8 0.25"}));
    // The grid behaves as after any entry: leaving it edits that row.
    QTest::keyClick(p.DBGrid2, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Pasta"));
    QCOMPARE(p.Edit_Pasta->text(), QString("8"));
    QVERIFY(!p.Edit_Cor->isEnabled());
}

void TestSheetColours::newRowRefusals_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stays");
    QTest::newRow("colour empty") << "" << "" << "" << "Côr Inválida ..." << "Edit_Cor";
    QTest::newRow("colour 0") << "0" << "" << "" << "Côr Inválida ..." << "Edit_Cor";
    QTest::newRow("colour not in the table") << "77" << "" << "" << "Côr Inexistente ..." << "Edit_Cor";
    QTest::newRow("place 0") << "6" << "0" << "" << "" << "Edit_SeqCor";
    QTest::newRow("place 13") << "6" << "13" << "" << "" << "Edit_SeqCor";
    QTest::newRow("paste empty") << "6" << "12" << "" << "Pasta Inválida" << "Edit_Pasta";
    QTest::newRow("paste 0") << "6" << "12" << "0" << "Pasta Inválida" << "Edit_Pasta";
    QTest::newRow("paste not in the table") << "6" << "12" << "99" << "Pasta Inexistente" << "Edit_Pasta";
}

void TestSheetColours::newRowRefusals()
{
    QFETCH(QString, colour);
    QFETCH(QString, place);
    QFETCH(QString, paste);
    QFETCH(QString, message);
    QFETCH(QString, stays);
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    press(p.BotInserirCores);
    type(p.Edit_Cor, colour);
    QTest::keyClick(p.Edit_Cor, Qt::Key_Tab);
    if (stays != "Edit_Cor") {
        typeSequence(p, place);
        QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
    }
    if (stays == "Edit_Pasta") {
        // Place 12, the highest, is taken.
        QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Message), QStringList());
        QCOMPARE(focused(), QString("Edit_Pasta"));
        type(p.Edit_Pasta, paste);
        QTest::keyClick(p.Edit_Pasta, Qt::Key_Tab);
    }
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), 1);
    QCOMPARE(focused(), stays);
    // Nothing of the refused row reaches the database, whatever comes after.
    press(p.BotCancelarCores);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 7 1", "6/2 8 0.25"}));
    // The fields show the grid's row again, its key closed to typing.
    QCOMPARE(p.Edit_Cor->text(), QString::number(p.DBGrid2->dataset()->value("CORFUNDO").toInt()));
    QVERIFY(!p.Edit_Cor->isEnabled());
}

void TestSheetColours::editedRowSavedAndFoundAgain()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    editRow(p, "5/3");
    QVERIFY(!p.Edit_Cor->isEnabled());
    QVERIFY(!p.Edit_SeqCor->isEnabled());
    QCOMPARE(p.Label_Cor->text(), QString("AZUL MARINHO"));
    type(p.Edit_Pasta, "8");
    QTest::keyClick(p.Edit_Pasta, Qt::Key_Tab);
    QCOMPARE(p.Label_Pasta->text(), QString("Pasta vermelha"));
    // On past the observation, back into the grid.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 8 1", "6/2 8 0.25"}));
    // Found again after the reload, not left on the first row.
    QCOMPARE(currentKey(p), QString("5/3"));
    QCOMPARE(p.DBGrid2->dataset()->value("DESIGNPASTA").toString(), QString("Pasta vermelha"));
    QCOMPARE(m_session->prompter->messages(), QStringList());
}

void TestSheetColours::observationRechecksThePaste()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    editRow(p, "6/2");
    restOfRow(p, {QString(), QString(), QString(), QString()});
    QCOMPARE(focused(), QString("Edit_Observ"));
    // Paste 8 goes from the pastes table meanwhile, through its window.
    m_session->prompter->answerDialog([&](QDialog &d) {
        if (qobject_cast<techdata::TTESSF024 *>(&d))
            data::execute(m_session->program(), "DELETE FROM PASTASMAS WHERE CODIGO = 8");
        return int(QDialog::Rejected);
    });
    press(p.BotPastas);
    type(p.Edit_Observ, "lavar antes");
    QTest::keyClick(p.Edit_Observ, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), QStringList{"Pasta Inexistente"});
    QCOMPARE(focused(), QString("Edit_Pasta"));
    QCOMPARE(p.Label_Pasta->text(), QString());
    // Emptied, it is refused there too; a paste that exists lets the row be saved.
    type(p.Edit_Pasta, "");
    QTest::keyClick(p.Edit_Pasta, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), QStringList({"Pasta Inexistente", "Pasta Inválida"}));
    type(p.Edit_Pasta, "7");
    restOfRow(p, {QString(), QString(), QString(), QString(), QString()});
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 7 1", "6/2 7 0.25"}));
    QCOMPARE(data::scalar(m_session->program(),
                          "SELECT OBSERVACOES FROM FICTECFUNDO WHERE CODIGO = 40 AND CORFUNDO = 6")
                 .toString(),
             QString("lavar antes"));
}

void TestSheetColours::numbersMayStayEmpty_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("quantity emptied") << "DBEdit24" << "" << "";
    QTest::newRow("pressure emptied") << "Edit_Pressao" << "" << "";
    QTest::newRow("recladas emptied") << "Edit_Recladas" << "" << "";
    QTest::newRow("quantity not a number") << "DBEdit24" << "1,5kg" << "Quantid. : '1,5kg' não é um número válido";
    QTest::newRow("recladas not whole") << "Edit_Recladas" << "2,5"
                                        << "Nº Recladas : '2,5' não é um número inteiro válido";
}

void TestSheetColours::numbersMayStayEmpty()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    data::execute(m_session->program(), "UPDATE FICTECFUNDO SET PRESSAO = 2.5, RECLADAS = 3 WHERE CODIGO = 40");
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    editRow(p, "5/3");
    auto *edit = w->findChild<ui::DbEdit *>(field);
    QVERIFY(edit);
    while (focused() != field)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Error),
             error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(focused() == field, !error.isEmpty());
    if (!error.isEmpty()) return;
    testsupport::clickCell(p.DBGrid2, 0);
    QCOMPARE(focused(), QString("DBGrid2"));
    // Only the emptied number is gone.
    QStringList kept{"1", "2.5", "3"};
    kept[field == "DBEdit24" ? 0 : field == "Edit_Pressao" ? 1 : 2] = "-";
    QSqlQuery q(m_session->program());
    QVERIFY(q.exec("SELECT QUANTID, PRESSAO, RECLADAS FROM FICTECFUNDO WHERE CODIGO = 40 AND CORFUNDO = 5 AND SEQCOR = 3"));
    QVERIFY(q.next());
    QStringList got;
    for (int i = 0; i < 3; ++i)
        got << (q.value(i).isNull() ? QString("-") : q.value(i).toString());
    QCOMPARE(got, kept);
}

void TestSheetColours::tableButtonAdditionsAcceptedAtOnce_data()
{
    QTest::addColumn<bool>("colour");
    QTest::newRow("colour from the colours table") << true;
    QTest::newRow("paste from the pastes table") << false;
}

void TestSheetColours::tableButtonAdditionsAcceptedAtOnce()
{
    QFETCH(bool, colour);
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    bool opened = false;
    // The row added in the table's own window, while it is open.
    m_session->prompter->answerDialog([&](QDialog &d) {
        opened = colour ? qobject_cast<masters::TFACF022A *>(&d) != nullptr
                        : qobject_cast<techdata::TTESSF024 *>(&d) != nullptr;
        if (colour)
            data::execute(m_session->commercial(), "INSERT INTO CORESBASE (CODIGO, DESIGNACAO) VALUES (9, 'VERDE')");
        else
            data::execute(m_session->program(), "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO)"
                                                " VALUES (9, 'MP5', 'Pasta verde', 'P', 1)");
        return int(QDialog::Rejected);
    });
    if (colour) {
        press(p.BotInserirCores);
        press(p.BotCores);
        type(p.Edit_Cor, "9");
        QTest::keyClick(p.Edit_Cor, Qt::Key_Tab);
        QCOMPARE(p.Label_Cor->text(), QString("VERDE"));
        typeSequence(p, "4");
        QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
        restOfRow(p, {"7", "2", "", "", ""});
        QCOMPARE(p.DBGrid2->dataset()->value("DESIGNCOR").toString(), QString("VERDE"));
    } else {
        editRow(p, "6/2");
        press(p.BotPastas);
        type(p.Edit_Pasta, "9");
        QTest::keyClick(p.Edit_Pasta, Qt::Key_Tab);
        QCOMPARE(p.Label_Pasta->text(), QString("Pasta verde"));
        testsupport::clickCell(p.DBGrid2, 0);
    }
    QVERIFY(opened);
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(stored().size(), colour ? 4 : 3);
    QVERIFY(stored().contains(colour ? "9/4 7 2" : "6/2 9 0.25"));
}

void TestSheetColours::lookups()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    // The colour chosen by Insert in a new row's colour, checked on leaving it.
    press(p.BotInserirCores);
    m_session->prompter->answerLookup("CODIGO", {6});
    QTest::keyClick(p.Edit_Cor, Qt::Key_Insert);
    QCOMPARE(p.Edit_Cor->text(), QString("6"));
    QCOMPARE(focused(), QString("Edit_Cor"));
    QTest::keyClick(p.Edit_Cor, Qt::Key_Tab);
    QCOMPARE(p.Label_Cor->text(), QString("VERMELHO"));
    typeSequence(p, "9");
    QTest::keyClick(p.Edit_SeqCor, Qt::Key_Tab);
    // The paste chosen into the row.
    m_session->prompter->answerLookup("CODIGO", {8});
    QTest::keyClick(p.Edit_Pasta, Qt::Key_Insert);
    QCOMPARE(p.Edit_Pasta->text(), QString("8"));
    restOfRow(p, {QString(), "1", QString(), QString(), QString()});
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Lookup),
             QStringList({"Designação da Côr|Código Côr|Sigla Côr", "Cód.Pasta|Artigo Nº|Designação"}));
    QVERIFY(stored().contains("6/9 8 1"));
}

void TestSheetColours::newRowSentOnlyWithItsKey()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    // Out of the grid and back in after a page change: the saves that follow.
    auto throughPagesAndGrid = [&] {
        QVERIFY(sheettest::clickTab(w->NBCores, 0));
        QVERIFY(sheettest::clickTab(w->NBCores, 1));
        QCOMPARE(focused(), QString("DBGrid2"));
        QTest::keyClick(p.DBGrid2, Qt::Key_Tab);
        testsupport::clickCell(p.DBGrid2, 0);
        QCOMPARE(focused(), QString("DBGrid2"));
    };
    // A row left before its place was given is not sent without its key.
    press(p.BotInserirCores);
    type(p.Edit_Cor, "6");
    throughPagesAndGrid();
    QCOMPARE(refusals(), QStringList());
    QCOMPARE(stored().size(), 3);
    QCOMPARE(p.DBGrid2->dataset()->rowCount(), 3);
    // Nor one whose colour was left for the grid.
    press(p.BotInserirCores);
    type(p.Edit_Cor, "6");
    testsupport::clickCell(p.DBGrid2, 0);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(refusals(), QStringList());
    QCOMPARE(stored().size(), 3);
    QCOMPARE(p.DBGrid2->dataset()->rowCount(), 3);
    // One left with its key and paste is saved at the next entry that saves.
    newKey(p, "6", "4");
    type(p.Edit_Pasta, "8");
    QTest::keyClick(p.Edit_Pasta, Qt::Key_Tab);
    throughPagesAndGrid();
    QCOMPARE(refusals(), QStringList());
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 7 1", "6/2 8 0.25", "6/4 8 -"}));
}

void TestSheetColours::cancelAndDelete()
{
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    // Cancelar after the row was started leaves nothing and the fields empty.
    newKey(p, "6", "7");
    QCOMPARE(focused(), QString("Edit_Pasta"));
    press(p.BotCancelarCores);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(p.DBGrid2->dataset()->rowCount(), 3);
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "5/3 7 1", "6/2 8 0.25"}));

    // Delete answered No, then Yes: the row goes, the first becomes current.
    testsupport::clickCell(p.DBGrid2, 1);
    m_session->prompter->answerConfirm(false);
    press(p.BotDeleteCores);
    QCOMPARE(stored().size(), 3);
    m_session->prompter->answerConfirm(true);
    press(p.BotDeleteCores);
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Confirm),
             QStringList({"Eliminação !!! Confirma ?", "Eliminação !!! Confirma ?"}));
    QCOMPARE(stored(), QStringList({"5/1 7 0.5", "6/2 8 0.25"}));
    QCOMPARE(currentKey(p), QString("5/1"));
    QCOMPARE(p.Edit_Cor->text(), QString("5"));
    // The other sheet's row is untouched.
    QCOMPARE(data::scalar(m_session->program(), "SELECT COUNT(*) FROM FICTECFUNDO WHERE CODIGO = 41").toInt(), 1);
    // Off the grid, Eliminar does nothing.
    QTest::keyClick(p.DBGrid2, Qt::Key_Tab);
    press(p.BotDeleteCores);
    QCOMPARE(stored().size(), 2);
}

void TestSheetColours::rights_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all") << "S" << "S" << "S" << "BotInserirCores BotCancelarCores BotDeleteCores BotCores BotPastas";
    QTest::newRow("insert, tables denied") << "S" << "N" << "N" << "BotInserirCores BotCancelarCores";
    QTest::newRow("delete, tables open") << "s" << "S" << "" << "BotDeleteCores BotCores BotPastas";
}

void TestSheetColours::rights()
{
    QFETCH(QString, insert);
    QFETCH(QString, remove);
    QFETCH(QString, tables);
    QFETCH(QString, shown);
    session::rights().clear();
    m_session->grantSheets(insert, remove);
    m_session->grantTable("Fichas Tecnicas", "Pastas, Colas, Floco", tables);
    SheetSession::run(m_session->commercial(), "DELETE FROM APLICACAODET");
    grantColourTable(tables);
    auto w = openPage();
    QVERIFY(w);
    ColoursPage &p = *w->coloursPage;
    // Entering the grid again enables the buttons but shows none the rights hid.
    QTest::keyClick(p.DBGrid2, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Pasta"));
    testsupport::clickCell(p.DBGrid2, 0);
    QCOMPARE(focused(), QString("DBGrid2"));
    QStringList visible;
    for (QToolButton *b : {p.BotInserirCores, p.BotCancelarCores, p.BotDeleteCores, p.BotCores, p.BotPastas})
        if (b->isVisible()) visible << b->objectName();
    QCOMPARE(visible.join(' '), shown);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestSheetColours test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_colours.moc"
