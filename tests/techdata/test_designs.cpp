// The design preparation window TTESSF020 driven as a user would: a new design's number, the field
// checks, designs whose customer is gone, the photograph (shown, located over an existing one,
// deleted, confined to its folder), the search/print dialog TTESSFSPR020 and the simple and
// complete listings of TTESSFPR020.
#include "masters/masters_fixture.h"
#include "reports/preview.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techdata/designs.h"
#include "ui/application.h"
#include "ui/db_grid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>

using masterstest::Session;
using techdata::TTESSF020;
using techdata::TTESSFPR020;
using techdata::TTESSFSPR020;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

namespace {

// An image file of `size` in one colour.
void writeImage(const QString &file, QSize size, QColor colour, const char *format = "JPG")
{
    // RGB32 has no alpha channel, so JPEG and BMP store the colour alike. A new QImage's pixels
    // are uninitialised, which is why the fill has to come before the save.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The format passed here decides the encoding whatever the file's extension says, so a test
    // can put BMP data under a .Jpg name. A failure is recorded and returns from this helper, but
    // the calling test goes on.
    QVERIFY(image.save(file, format));
}

// Gives a file's bytes, for comparing a photograph before and after a copy. A file that is missing
// or cannot be opened yields an empty array, just as an empty file does, so one side of a
// comparison should be a file known to have been written.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so each row gets a Session of
// its own. A slot ending in _data supplies the rows of the slot with the same name without that
// ending. Answers to questions and dialogs are queued on the session's prompter before the button
// that asks for them is pressed, and what was asked is read from it afterwards.
class TestDesigns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newDesignNumber_data();
    void newDesignNumber();
    void duplicateNumberThroughRealMessage();
    void newAndChangedDesignsSaved();
    void fieldChecks_data();
    void fieldChecks();
    void designOfRemovedCustomerNeitherShownNorListed();
    void pricesShownAsMoney();
    void photographShownToFit();
    void locateOverExistingPhotograph_data();
    void locateOverExistingPhotograph();
    void fileDialogFilter_data();
    void fileDialogFilter();
    void deletingMissingPhotographNamesItsPath();
    void photographPlaceOutsideTheFolderRefused_data();
    void photographPlaceOutsideTheFolderRefused();
    void completeListingWithAndWithoutPhotograph();
    void dialogStartsWithFullRanges();
    void upperBoundBelowLowerReturnsToIt();

private:
    // The report form is created before the window because tests read m_report->document() while
    // the print dialog is up. The form stays in m_report until cleanup or the next call; the
    // window belongs to the caller, which checks it for null.
    std::unique_ptr<TTESSF020> openDesigns()
    {
        m_report = std::make_unique<TTESSFPR020>();
        return m_session->open<TTESSF020>();
    }
    // Stores a design by SQL, past the window's own checks. Values that are not parameters are the
    // same for each design, and expected texts depend on them: 1.5 and 20 become "1,50 €" and
    // "20,00 €", while 40 and 60 become "40 x 60".
    void addDesign(int code, int printType, int customer, const QString &observation = {})
    {
        // The customer is a bare number here. CLIENTES is written through the commercial
        // connection and DESENHO through the program's, so a test can delete a customer and leave
        // its designs behind.
        data::execute(m_session->program(),
                      "INSERT INTO DESENHO (CODIGO, DATA, NROCORES, LARGURA, COMPRIM, TIPOESTAMP, CLINRO, DESENV, "
                      "GRAVACAO, PRECOESTAMP, PRECODESENVOL, OBSERV1, OBSERV2) VALUES (:C, :D, 3, 40, 60, :T, :K, 'S', "
                      "'N', 1.5, 20, :O, 'segunda linha')",
                      {{"C", code}, {"D", QDateTime(QDate(2026, 2, 3), QTime())}, {"T", printType}, {"K", customer},
                       {"O", observation}});
    }
    // Design 5 gives m_photos + "/5.Jpg", matching the folder and extension that init puts in the
    // session. A test that changes WPathFoto or WExtFoto does not change this path.
    QString photo(int design) const { return m_photos + QStringLiteral("/%1.Jpg").arg(design); }
    // Runs the print dialog with `drive`, shown and active, from the window's Imprimir.
    void inPrintDialog(TTESSF020 &w, const std::function<void(TTESSFSPR020 &)> &drive)
    {
        // Becomes true only once drive has returned, so the check at the end catches a dialog that
        // never opened, was of another class or could not be made active. A failed QCOMPARE inside
        // drive leaves just drive: the failure is recorded and ran still becomes true.
        bool ran = false;
        // Queued before the press below, because the press is what makes the window ask for its
        // dialog. Capturing by reference works since the handler runs during that press, while the
        // locals still exist.
        m_session->prompter->answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<TTESSFSPR020 *>(&d);
            if (!dialog || !testsupport::showActive(*dialog)) return int(QDialog::Rejected);
            drive(*dialog);
            ran = true;
            // The dialog was shown for drive to work on, so it is hidden again before the result
            // goes back to the window.
            dialog->hide();
            return int(QDialog::Rejected);
        });
        press(w.BotPrint);
        QVERIFY(ran);
    }

    // Declared before m_report: members are destroyed in reverse order, so even without cleanup
    // the report would go before the session.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TTESSFPR020> m_report;
    // The folder where the session expects photographs. init sets the path without creating the
    // folder, so a test that writes a photograph calls mkpath first.
    QString m_photos;
};

void TestDesigns::init()
{
    // The session comes first, since the settings, rights and rows below are all put into it or
    // into session::current().
    m_session = std::make_unique<Session>();
    session::Session &s = session::current();
    // A fixed working date that differs from the stored designs' 3 February 2026. A new design
    // dated 4 May can therefore have taken its date neither from another row nor from the
    // computer's clock.
    s.WData = QDateTime(QDate(2026, 5, 4), QTime(0, 0));
    m_photos = m_session->inst->dir() + QStringLiteral("/fotos");
    s.WPathFoto = m_photos;
    s.WExtFoto = QStringLiteral(".Jpg");
    m_session->grant(TTESSF020::description(), "S", "S", "S");
    // Types 1 and 2 are the only ones stored, which makes 9 the unknown type in fieldChecks.
    for (auto [code, name] : {std::pair{1, "Rotativo"}, std::pair{2, "Quadro plano"}})
        data::execute(m_session->program(), "INSERT INTO TIPOESTAMP (CODIGO, DESIGNACAO) VALUES (:C, :D)",
                      {{"C", code}, {"D", name}});
    // The gap between 10 and 20 is used by the print dialog's test: a lower customer bound of 15
    // leaves out 10 and keeps 20.
    for (auto [code, name, sigla] : {std::tuple{10, "Confecções Lda", "CONFEC"}, std::tuple{20, "Malhas SA", "MALHAS"}})
        data::execute(m_session->commercial(), "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (:C, :N, :S)",
                      {{"C", code}, {"N", name}, {"S", sigla}});
    // The numbers and owners are chosen for the counts the tests expect. With 9 the highest, 10 is
    // proposed for a new design; 6 falls between two designs and can serve as a bound; customer 10
    // owns one design and customer 20 two, so removing 20 leaves one row.
    addDesign(5, 1, 10, "primeira");
    addDesign(7, 2, 20);
    addDesign(9, 1, 20);
}

void TestDesigns::cleanup()
{
    // The report is released before the session it was made under. Qt Test calls cleanup after a
    // failed test too, so a test that stops early leaves neither behind.
    m_report.reset();
    m_session.reset();
}

void TestDesigns::newDesignNumber_data()
{
    // message is the single message expected, empty when none is; focus is the object name of the
    // widget that should hold the focus after Tab.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // 0 and 1000000000 lie just outside the accepted range of 1 to 999999999, whose upper end is
    // the last row. A refused number keeps the focus in its field, whereas a number in use sends
    // it to the grid.
    QTest::newRow("0") << "0" << "Codigo Inválido ... <ENTER>" << "Edit_Codigo";
    QTest::newRow("1000000000") << "1000000000" << "Codigo Inválido ... <ENTER>" << "Edit_Codigo";
    QTest::newRow("in use") << "7" << "Registo já foi aberto ... <ENTER>" << "DBGrid1";
    QTest::newRow("999999999") << "999999999" << "" << "Edit_Data";
}

void TestDesigns::newDesignNumber()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto w = openDesigns();
    QVERIFY(w);
    press(w->BotInserir);
    // Inserting proposes the number after the highest stored one: the designs are 5, 7 and 9, so
    // the field shows 10 before anything is typed.
    QCOMPARE(w->Edit_Codigo->text(), QString("10"));
    type(w->Edit_Codigo, code);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focused(), focus);
    if (focus == "DBGrid1") {
        // The insert is cancelled and the grid shows the design that has the number.
        QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
        // Three rows means that no half-made row is left in the dataset beside 5, 7 and 9.
        QCOMPARE(w->dataset().rowCount(), 3);
        QCOMPARE(w->dataset().value("CODIGO").toInt(), 7);
    }
    // Only the 999999999 row gets this far with an empty message. The values are read from the
    // dataset's current row and the edit, not from the table.
    if (message.isEmpty()) {
        // A new design is created on the working date.
        QCOMPARE(w->dataset().value("CODIGO").toLongLong(), 999999999LL);
        QCOMPARE(w->dataset().value("DATA").toDateTime().date(), QDate(2026, 5, 4));
        QCOMPARE(w->edit("Edit_Data")->text(), QString("04/05/2026"));
    }
}

// The "in use" case again, this time with a real message box. Such a box takes activation and
// focus away from the window, so the focus must still end up on the grid after it has closed.
void TestDesigns::duplicateNumberThroughRealMessage()
{
    auto w = openDesigns();
    QVERIFY(w);
    press(w->BotInserir);
    type(w->Edit_Codigo, "5");
    m_session->installRealPrompter();
    // The Return key has to be arranged before the Tab that opens the message, because a modal box
    // holds up the code below until it is answered. The returned object is filled in meanwhile and
    // read once the Tab has come back.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    // Recording resumes at once, so that a later message would be noted and not wait on screen for
    // an answer.
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Registo já foi aberto ... <ENTER>"));
    // Focus can be judged only in an active window, and after the box closes the window may not be
    // active, so it is activated again before the check.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("DBGrid1"));
    // The first design, not the last row, is current; nothing was inserted.
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 5);
    // Counted in the table itself, so a row inserted behind the dataset's back would show as a
    // fourth.
    QCOMPARE(m_session->count("DESENHO"), 3);
}

void TestDesigns::newAndChangedDesignsSaved()
{
    auto w = openDesigns();
    QVERIFY(w);
    // A change of a stored design, saved on the return to the grid.
    QTest::mouseClick(w->edit("Edit_Observ1"), Qt::LeftButton);
    // Coming from the grid, the first click only gets as far as Edit_Data, as fieldChecks
    // verifies; this second one reaches the field.
    QTest::mouseClick(w->edit("Edit_Observ1"), Qt::LeftButton);
    type(w->edit("Edit_Observ1"), "revista");
    // The click goes to the second row, design 7, while the text was typed for design 5. The query
    // below makes sure that the change was saved to the design being left.
    testsupport::clickCell(w->DBGrid1, 1);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT OBSERV1 FROM DESENHO WHERE CODIGO = 5").toString(),
             QString("revista"));
    // A new one typed field after field in tab order.
    press(w->BotInserir);
    type(w->Edit_Codigo, "12");
    // One entry for each field after the number, in tab order. The loop tabs first and types
    // afterwards, and "" means the field is passed by, so the date keeps the proposed working
    // date. The lower-case "s" and "n" must be stored as capitals, and "3,25" as 3.25.
    for (const char *text : {"", "4", "30", "50", "2", "10", "s", "n", "3,25", "40", "nova", ""}) {
        testsupport::tab();
        // The Tab has just left the previous field, so a message found here concerns that one and
        // not the field about to be filled.
        QVERIFY2(m_session->prompter->messages().isEmpty(), qPrintable(m_session->prompter->messages().join('|')));
        // The text goes to whatever holds the focus; no field is named, so the order of the list
        // is itself a check of the tab order.
        if (*text) type(qobject_cast<QLineEdit *>(QApplication::focusWidget()), text);
    }
    // Leaving the last field leads to the grid, and that return saves the new design.
    testsupport::tab();
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->count("DESENHO"), 4);
    // Reads the stored row by SQL, independently of what the window's dataset holds.
    QSqlQuery q(m_session->program());
    QVERIFY(q.exec("SELECT DATA, NROCORES, LARGURA, COMPRIM, TIPOESTAMP, CLINRO, DESENV, GRAVACAO, PRECOESTAMP, "
                   "PRECODESENVOL, OBSERV1 FROM DESENHO WHERE CODIGO = 12") &&
            q.next());
    QCOMPARE(q.value(0).toDateTime().date(), QDate(2026, 5, 4));
    // Column 0, the date, was compared above, so the loop starts at 1. The "" at the head of the
    // list keeps its indexes in step with the query's columns: c = 8 is both PRECOESTAMP and
    // "3.25".
    for (int c = 1; c < 11; ++c)
        QCOMPARE(q.value(c).toString(), QStringList({"", "4", "30", "50", "2", "10", "S", "N", "3.25", "40", "nova"})[c]);
    // After the reload the grid shows it with its customer.
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 12);
    // CLISIGLA is not a column the tests store in DESENHO. It has to be looked up from customer
    // 10, whose SIGLA is CONFEC.
    QCOMPARE(w->dataset().value("CLISIGLA").toString(), QString("CONFEC"));
}

void TestDesigns::fieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    // Stands for refusal as a whole: when true, fieldChecks expects one beep, the focus still in
    // the field and, for the two coded fields, an empty label.
    QTest::addColumn<bool>("beep");
    QTest::newRow("print type 0") << "Edit_TipoEstamp" << "0" << "Tipo de Estampado Inválido ..." << true;
    // An empty field is treated as 0 and gets the same message, while 9 is a valid number that
    // finds no row and gets a different one.
    QTest::newRow("print type empty") << "Edit_TipoEstamp" << "" << "Tipo de Estampado Inválido ..." << true;
    QTest::newRow("print type unknown") << "Edit_TipoEstamp" << "9" << "Tipo de Estampado Inexistente ..." << true;
    QTest::newRow("print type known") << "Edit_TipoEstamp" << "2" << "" << false;
    QTest::newRow("customer 0") << "Edit_CliNro" << "0" << "Cliente Inválido ..." << true;
    QTest::newRow("customer unknown") << "Edit_CliNro" << "55" << "Cliente Inexistente ..." << true;
    QTest::newRow("customer known") << "Edit_CliNro" << "20" << "" << false;
    QTest::newRow("price 0") << "Edit_PrecoEstamp" << "0" << "Preço do Estampado Inválido ..." << true;
    QTest::newRow("price empty") << "Edit_PrecoEstamp" << "" << "Preço do Estampado Inválido ..." << true;
    QTest::newRow("price") << "Edit_PrecoEstamp" << "2,5" << "" << false;
    // The S or N fields refuse with a beep alone, so message is empty here although the value is
    // not accepted.
    QTest::newRow("development X") << "Edit_Desenv" << "x" << "" << true;
    QTest::newRow("development empty") << "Edit_Desenv" << "" << "" << true;
    QTest::newRow("engraving S") << "Edit_Gravacao" << "s" << "" << false;
}

void TestDesigns::fieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, beep);
    auto w = openDesigns();
    QVERIFY(w);
    ui::DbEdit *edit = w->edit(field);
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton); // from the grid to the creation date
    QCOMPARE(focused(), QString("Edit_Data"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(focused(), field);
    type(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    // Compares the whole list of messages, so a second message for the same mistake would fail as
    // well.
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), beep ? 1 : 0);
    // The Tab must move on exactly when the value was accepted. Comparing the two booleans covers
    // both outcomes with one line.
    QCOMPARE(focused() == field, beep);
    // A refused code empties the label beside it. The text for an accepted one is fixed to type 2,
    // as is the customer's below to 20, so a row accepting another code would need its own text
    // here.
    if (field == "Edit_TipoEstamp")
        QCOMPARE(w->findChild<QLabel *>("Label_TipoEstamp")->text(), QString(beep ? "" : "Quadro plano"));
    if (field == "Edit_CliNro")
        QCOMPARE(w->findChild<QLabel *>("Label_CliNome")->text(), QString(beep ? "" : "Malhas SA"));
}

void TestDesigns::designOfRemovedCustomerNeitherShownNorListed()
{
    // Done before the window opens, because the window's rows are those it loads on opening.
    // Designs 7 and 9 belong to customer 20, so of the three only design 5 remains.
    data::execute(m_session->commercial(), "DELETE FROM CLIENTES WHERE CODIGO = 20");
    auto w = openDesigns();
    QVERIFY(w);
    QCOMPARE(w->dataset().rowCount(), 1);
    QCOMPARE(w->dataset().value("CLISIGLA").toString(), QString("CONFEC"));
    QCOMPARE(w->findChild<QLabel *>("Label_CliNome")->text(), QString("Confecções Lda"));
    // The dialog has its own dataset, so the rule is checked there separately from the window's.
    inPrintDialog(*w, [](TTESSFSPR020 &dialog) {
        QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 1);
        QCOMPARE(dialog.DBGrid1->dataset()->value("CODIGO").toInt(), 5);
    });
    // The window's rows are as it loaded them.
    QCOMPARE(w->dataset().rowCount(), 1);
}

void TestDesigns::pricesShownAsMoney()
{
    auto w = openDesigns();
    QVERIFY(w);
    QCOMPARE(w->edit("Edit_PrecoEstamp")->text(), QString("1,50 €"));
    QCOMPARE(w->edit("Edit_PrecoDesenvol")->text(), QString("20,00 €"));
    // Row 0 is design 5, and columns 5 and 6 of the grid are the two prices. The grid must format
    // them as the edits do.
    QCOMPARE(w->DBGrid1->model()->index(0, 5).data().toString(), QString("1,50 €"));
    QCOMPARE(w->DBGrid1->model()->index(0, 6).data().toString(), QString("20,00 €"));
    QStringList texts;
    // The listing is laid out while the dialog is up, and the texts are carried out of the handler
    // to be counted afterwards.
    inPrintDialog(*w, [&](TTESSFSPR020 &) {
        const reports::Document doc = m_report->document();
        for (const reports::PageItem &item : doc.pages.front().items)
            texts << item.text;
    });
    // Each of the three designs has the same two prices, so each amount must be printed once per
    // design.
    QCOMPARE(texts.count("1,50 €"), 3);
    QCOMPARE(texts.count("20,00 €"), 3);
}

void TestDesigns::photographShownToFit()
{
    // init leaves the folder uncreated, and saving an image into a missing folder would fail.
    QVERIFY(QDir().mkpath(m_photos));
    writeImage(photo(7), QSize(400, 200), Qt::red);
    // A bitmap under the JPEG extension shows too: the content decides.
    writeImage(photo(9), QSize(100, 300), Qt::blue, "BMP");
    auto w = openDesigns();
    QVERIFY(w);
    QVERIFY(w->M1->pixmap().isNull()); // design 5 has none
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 7);
    // The contents rectangle leaves out the label's frame, and it is the room the picture has to
    // fit into.
    const QSize room = w->M1->contentsRect().size();
    QCOMPARE(w->M1->pixmap().width(), room.width());
    // The 400 by 200 image is twice as wide as high, so the width limits it: a box 200 wide would
    // show it 100 high. This holds as long as the box is not itself more than twice as wide as
    // high.
    QCOMPARE(w->M1->pixmap().height(), room.width() / 2);
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    // The 100 by 300 image is limited by height instead: in a box 150 high it would be 50 wide.
    QCOMPARE(w->M1->pixmap().height(), room.height());
    QCOMPARE(w->M1->pixmap().width(), room.height() / 3);
}

void TestDesigns::locateOverExistingPhotograph_data()
{
    // yes answers the question about overwriting, choose says whether the file dialog returns a
    // file, and replaced is the expected outcome.
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes, chosen") << true << true << true;
    // A file is queued although the dialog should never ask for it, so it is the "no" alone that
    // keeps the old photograph.
    QTest::newRow("no") << false << true << false;
    QTest::newRow("yes, dialog closed") << true << false << false;
}

void TestDesigns::locateOverExistingPhotograph()
{
    QFETCH(bool, yes);
    QFETCH(bool, choose);
    QFETCH(bool, replaced);
    QVERIFY(QDir().mkpath(m_photos));
    writeImage(photo(5), QSize(50, 50), Qt::red);
    const QByteArray before = contentOf(photo(5));
    const QString chosen = m_session->inst->dir() + "/nova.jpg";
    // Another size and colour than the existing photograph, so that the bytes of the two files
    // differ and show which one is in place.
    writeImage(chosen, QSize(80, 40), Qt::green);
    auto w = openDesigns();
    QVERIFY(w);
    m_session->prompter->answerConfirm(yes);
    // With no file queued, the file dialog ends as if the user had closed it without choosing.
    if (choose) m_session->prompter->answerFile(chosen);
    press(w->BotLocalizar);
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{"Esta Fotografia já existe !!! Deseja Continuar ?"});
    // The overwrite question comes before the file dialog, which must not appear at all after a
    // "no".
    QCOMPARE(m_session->prompter->texts(Kind::File).size(), yes ? 1 : 0);
    // Compared byte by byte: a replaced photograph is an exact copy of the chosen file and is not
    // encoded again.
    QCOMPARE(contentOf(photo(5)), replaced ? contentOf(chosen) : before);
    // Nothing but the photograph is left in the folder: no temporary file.
    QCOMPARE(QDir(m_photos).entryList(QDir::Files), QStringList{"5.Jpg"});
    // When nothing was replaced both sides are false, so the width matters only in the first row,
    // where the 80 by 40 image must fill the box from side to side.
    QCOMPARE(w->M1->pixmap().width() == w->M1->contentsRect().width() && replaced,
             replaced); // the new one is wider than high
    // An earlier good choice does not make a later closed dialog copy anything.
    if (replaced) {
        // The chosen file gets new content under the same name. If the window copied again from
        // the path it was given earlier, the photograph would equal this black image, and the last
        // check would notice.
        QFile::remove(chosen);
        writeImage(chosen, QSize(10, 10), Qt::black);
        m_session->prompter->answerConfirm(true);
        press(w->BotLocalizar);
        QVERIFY(contentOf(photo(5)) != contentOf(chosen));
    }
}

void TestDesigns::fileDialogFilter_data()
{
    // Only the exact spelling ".Bmp" brings the bitmap filter. ".bmp" differs merely in case and
    // gets the Jpg one, so the comparison is case-sensitive.
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("filter");
    QTest::newRow(".Bmp") << ".Bmp" << "All Files (*.Bmp)|*.Bmp";
    QTest::newRow(".bmp") << ".bmp" << "All Files (*.Jpg)|*.Jpg";
    QTest::newRow(".Jpg") << ".Jpg" << "All Files (*.Jpg)|*.Jpg";
}

void TestDesigns::fileDialogFilter()
{
    QFETCH(QString, extension);
    QFETCH(QString, filter);
    session::current().WExtFoto = extension;
    auto w = openDesigns();
    QVERIFY(w);
    press(w->BotLocalizar); // no photograph yet: no question before the dialog
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList());
    // One request in all, the file dialog, whose filter is kept in the request's detail.
    QCOMPARE(int(m_session->prompter->asked().size()), 1);
    QCOMPARE(m_session->prompter->asked().first().detail, filter);
    // No file was chosen, so nothing may be copied. The folder may be absent or present, provided
    // it is empty.
    QVERIFY(!QDir(m_photos).exists() || QDir(m_photos).isEmpty());
}

void TestDesigns::deletingMissingPhotographNamesItsPath()
{
    QVERIFY(QDir().mkpath(m_photos));
    // Design 7 has the photograph, while the window opens on design 5, which has none.
    writeImage(photo(7), QSize(20, 20), Qt::red);
    auto w = openDesigns();
    QVERIFY(w);
    m_session->prompter->answerConfirm(true);
    press(w->BotDeleteFoto);
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{"Eliminação de Fotografia !!! Confirma ?"});
    // The path is expected with the platform's own separators, so the text differs between
    // systems. The confirmation above is asked even though there turns out to be no file.
    QCOMPARE(m_session->prompter->messages(),
             QStringList{"Ficheiro : " + QDir::toNativeSeparators(photo(5)) + ", Não foi encontrado"});
    QVERIFY(QFile::exists(photo(7)));
    // The design that has one loses it, and the box is emptied.
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QVERIFY(!w->M1->pixmap().isNull());
    // Drops what the first attempt recorded; otherwise its message would still be in the list that
    // is expected to be empty below.
    m_session->prompter->clear();
    m_session->prompter->answerConfirm(true);
    press(w->BotDeleteFoto);
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QVERIFY(!QFile::exists(photo(7)));
    QVERIFY(w->M1->pixmap().isNull());
}

void TestDesigns::photographPlaceOutsideTheFolderRefused_data()
{
    // The first two rows pair a good folder with an extension that is refused, and the third pairs
    // a good extension with a folder that cannot be created because its parent is a plain file.
    QTest::addColumn<QString>("folder"); // under the installation's folder
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("message");
    QTest::newRow("../x") << "fotos" << "../x" << "Extensão das fotografias inválida nos parâmetros : \"../x\"";
    QTest::newRow("backslash") << "fotos" << "\\..x" << "Extensão das fotografias inválida nos parâmetros : \"\\..x\"";
    QTest::newRow("folder under a file") << "ficheiro/fotos" << ".Jpg"
                                         << "Não foi possível criar a pasta das fotografias : ";
}

void TestDesigns::photographPlaceOutsideTheFolderRefused()
{
    QFETCH(QString, folder);
    QFETCH(QString, extension);
    QFETCH(QString, message);
    const QString root = m_session->inst->dir();
    writeImage(root + "/ficheiro", QSize(5, 5), Qt::red); // a file where a folder would be
    const QString chosen = root + "/nova.jpg";
    writeImage(chosen, QSize(8, 8), Qt::green);
    writeImage(root + "/5.Jpg", QSize(8, 8), Qt::green); // what "../x" would reach from "fotos"
    // Taken after the test's own files are written and before the window opens. The fotos folder
    // does not exist yet, so the later comparison also fails if a refused action creates it.
    const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    session::current().WPathFoto = root + "/" + folder;
    session::current().WExtFoto = extension;
    auto w = openDesigns();
    QVERIFY(w);
    // Both a file and a confirmation are waiting, so the copy is not prevented merely by a lack of
    // answers.
    m_session->prompter->answerFile(chosen);
    m_session->prompter->answerConfirm(true);
    press(w->BotLocalizar);
    m_session->prompter->answerConfirm(true);
    press(w->BotDeleteFoto);
    const QStringList messages = m_session->prompter->messages();
    // Only the start of the first message is compared: for the folder that cannot be created a
    // path follows, and the second button may add messages of its own.
    QVERIFY2(!messages.isEmpty() && messages.first().startsWith(message), qPrintable(messages.join('|')));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QFile::exists(root + "/5.Jpg"));
}

void TestDesigns::completeListingWithAndWithoutPhotograph()
{
    QVERIFY(QDir().mkpath(m_photos));
    writeImage(photo(5), QSize(300, 150), Qt::red);
    auto w = openDesigns();
    QVERIFY(w);
    reports::Document doc;
    inPrintDialog(*w, [&](TTESSFSPR020 &dialog) {
        // Designs 5 and 7 only: the first with a photograph, the second without.
        QTest::mouseClick(dialog.Edit_Codigo2, Qt::LeftButton);
        // The bound starts at 999999999. Lowering it to 7 leaves out design 9, and it takes effect
        // when Tab leaves the field.
        type(dialog.Edit_Codigo2, "7");
        QTest::keyClick(dialog.Edit_Codigo2, Qt::Key_Tab);
        QTest::mouseClick(dialog.RadCompleta, Qt::LeftButton);
        QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 2);
        doc = m_report->document();
    });
    QCOMPARE(int(doc.pages.size()), 1);
    const reports::Page &page = doc.pages.front();
    QList<QRectF> boxes, images;
    QStringList texts;
    for (const reports::PageItem &item : page.items) {
        // Sorts the page's items by kind. An image item whose image is null draws nothing, so it
        // is not counted as a photograph.
        if (item.kind == reports::Element::Kind::Frame) boxes << item.rect;
        if (item.kind == reports::Element::Kind::Image && !item.image.isNull()) images << item.rect;
        if (item.kind == reports::Element::Kind::Text) texts << item.text;
    }
    // Both headings are printed for each design, with or without a photograph, so that the second
    // design keeps an empty box.
    QCOMPARE(texts.count("O B S E R V A Ç Õ E S"), 2);
    QCOMPARE(texts.count("--  Foto --"), 2);
    QVERIFY(texts.contains("primeira"));
    QVERIFY(texts.contains("Ord.por Desenho"));
    QVERIFY(texts.contains("40 x 60"));
    QCOMPARE(boxes.size(), 2);
    // The one image lies in the first design's box, on the page.
    QCOMPARE(images.size(), 1);
    // The boxes come in print order, so the first belongs to design 5. The comparison after it
    // makes sure that the second begins below it without touching.
    QVERIFY(boxes.first().contains(images.first()));
    QVERIFY(boxes.first().bottom() < boxes.last().top());
    // Everything within the margins of the portrait page.
    const QRectF body(QPointF(10, 10), doc.paper - QSizeF(20, 20));
    for (const reports::PageItem &item : page.items) {
        // An item may be drawn backwards, with a negative width or height. Normalising puts its
        // left and top first, so the four comparisons hold for it too.
        const QRectF r = item.rect.normalized();
        QVERIFY2(r.left() >= body.left() && r.right() <= body.right() + 0.01 && r.top() >= body.top() &&
                     r.bottom() <= body.bottom(),
                 qPrintable(QString("%1 %2,%3 %4x%5").arg(item.text).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }
    // The simple listing has neither.
    m_report->complete = false;
    // Laid out again from the same report form after the dialog has closed, with only the complete
    // flag changed.
    const reports::Document simple = m_report->document();
    for (const reports::PageItem &item : simple.pages.front().items)
        QVERIFY(item.kind != reports::Element::Kind::Image && item.text != "--  Foto --");
}

void TestDesigns::dialogStartsWithFullRanges()
{
    auto w = openDesigns();
    QVERIFY(w);
    // Both passes run the same body. In the second, the checks at its top follow a pass that
    // narrowed the customers and chose RadCliente, so they show that each opening starts afresh.
    for (int opening = 0; opening < 2; ++opening) {
        inPrintDialog(*w, [&](TTESSFSPR020 &dialog) {
            for (QLineEdit *from : {dialog.Edit_Codigo1, dialog.Edit_TipoEstamp1, dialog.Edit_CliNro1})
                QCOMPARE(from->text(), QString("0"));
            for (QLineEdit *to : {dialog.Edit_Codigo2, dialog.Edit_TipoEstamp2, dialog.Edit_CliNro2})
                QCOMPARE(to->text(), QString("999999999"));
            QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 3);
            QVERIFY(dialog.RadDesenho->isChecked());
            QVERIFY(dialog.RadSimples->isChecked());
            // Narrowed in the first opening only.
            QTest::mouseClick(dialog.Edit_CliNro1, Qt::LeftButton);
            // 15 leaves out customer 10 and with it design 5, so designs 7 and 9 remain.
            type(dialog.Edit_CliNro1, "15");
            QTest::keyClick(dialog.Edit_CliNro1, Qt::Key_Tab);
            QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 2);
            QTest::mouseClick(dialog.RadCliente, Qt::LeftButton);
            // A bound beyond every code lists as the highest does.
            QTest::mouseClick(dialog.Edit_CliNro2, Qt::LeftButton);
            // This exceeds not only the highest code but also a 32-bit integer. It must neither
            // wrap round to a small number nor change the two rows listed.
            type(dialog.Edit_CliNro2, "99999999999");
            QTest::keyClick(dialog.Edit_CliNro2, Qt::Key_Tab);
            QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 2);
            QCOMPARE(m_report->document().pages.front().items.empty(), false);
        });
    }
}

// Covers both directions of a range: an upper bound under the lower one is refused, and a bound
// still being typed is used by the preview.
void TestDesigns::upperBoundBelowLowerReturnsToIt()
{
    auto w = openDesigns();
    QVERIFY(w);
    inPrintDialog(*w, [&](TTESSFSPR020 &dialog) {
        QTest::mouseClick(dialog.Edit_Codigo1, Qt::LeftButton);
        type(dialog.Edit_Codigo1, "7");
        QTest::keyClick(dialog.Edit_Codigo1, Qt::Key_Tab);
        QCOMPARE(focused(), QString("Edit_Codigo2"));
        QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 2);
        // Empties the record so that the beep counted below can only come from the upper bound.
        m_session->prompter->clear();
        // 6 is under the lower bound of 7. The refusal is a beep without a message, and the focus
        // goes back to the lower bound, where the range can be mended.
        type(dialog.Edit_Codigo2, "6");
        QTest::keyClick(dialog.Edit_Codigo2, Qt::Key_Tab);
        QCOMPARE(m_session->prompter->beeps(), 1);
        QCOMPARE(focused(), QString("Edit_Codigo1"));
        // Not reopened: still the designs from 7 up.
        QCOMPARE(dialog.DBGrid1->dataset()->rowCount(), 2);
        // A bound typed and not left counts when previewing.
        type(dialog.Edit_Codigo1, "9");
        // The preview is a second dialog asked for while the first is still being handled, so its
        // answer is queued here, inside the handler.
        m_session->prompter->answerDialog([](QDialog &) { return int(QDialog::Rejected); });
        press(dialog.BitPreview);
        // Index 0 is the range of design numbers. It must hold the 9 although Tab never left the
        // field.
        QCOMPARE(dialog.from(0), 9LL);
    });
}

int main(int argc, char **argv)
{
    // Widgets need the application object, so it is created before the test object and, being
    // declared first, destroyed after it.
    ui::Application app(argc, argv);
    TestDesigns test;
    // The result is the number of failed tests, which makes the program's exit code 0 only when
    // all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_designs.moc"
