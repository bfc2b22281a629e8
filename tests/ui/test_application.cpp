// The program's application object as the last resort for errors: one that escapes an event
// handler is shown once (not at all when it was shown already) and the event loop goes on.
#include "data/dataset.h"
#include "ui/application.h"
#include "ui/prompter.h"

#include <QEventLoop>
#include <QtTest>
#include <functional>

namespace {

// Throws from its event handler on the first posted event; the second ends the loop.
class FailingHandler : public QObject {
public:
    std::function<void()> fail;
    QEventLoop *loop = nullptr;
    bool reachedNext = false;

protected:
    bool event(QEvent *e) override
    {
        // `fail` throws, so the return at the end is not reached for this event: the exception
        // leaves event() and travels up into the application object's dispatch.
        if (e->type() == QEvent::User) fail();
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            reachedNext = true;
            loop->quit();
            return true;
        }
        return QObject::event(e);
    }
};

enum class Thrown { Database, Reported, Conversion, Other };

} // namespace

// Has to stand at global scope, outside the unnamed namespace, and before addColumn<Thrown> and
// QFETCH, which carry the value in a QVariant.
Q_DECLARE_METATYPE(Thrown)

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void escapedErrorIsShownAndLoopGoesOn_data();
    void escapedErrorIsShownAndLoopGoesOn();
};

void TestApplication::escapedErrorIsShownAndLoopGoesOn_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("database error") << Thrown::Database << QStringList{"A ligação ao servidor foi perdida."};
    QTest::newRow("shown already") << Thrown::Reported << QStringList{};
    QTest::newRow("value not read") << Thrown::Conversion << QStringList{"'12x' não é um valor válido"};
    QTest::newRow("any other") << Thrown::Other << QStringList{"falha interna"};
}

void TestApplication::escapedErrorIsShownAndLoopGoesOn()
{
    QFETCH(Thrown, thrown);
    QFETCH(QStringList, shown);
    auto recording = std::make_unique<ui::RecordingPrompter>();
    // The move below empties `recording`, so the plain pointer is taken first; it is how the test
    // reads the recorded texts at the end.
    ui::RecordingPrompter *recorder = recording.get();
    ui::Prompter::install(std::move(recording));

    FailingHandler handler;
    handler.fail = [thrown] {
        switch (thrown) {
        case Thrown::Database:
            throw data::DatabaseError(QStringLiteral("A ligação ao servidor foi perdida."));
        case Thrown::Reported:
            // The escaping error wraps one that counts as shown, so its row expects an empty list
            // and "alteração recusada" must not turn up.
            throw data::ReportedError(data::DatabaseError(QStringLiteral("alteração recusada")));
        case Thrown::Conversion:
            throw data::ConversionError(QStringLiteral("'12x' não é um valor válido"));
        case Thrown::Other:
            throw std::runtime_error("falha interna");
        }
    };
    QEventLoop loop;
    handler.loop = &loop;
    // Both events are queued before the loop starts and come out in posting order, so the one that
    // quits follows the one that throws. The queue owns and deletes them.
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::Type(QEvent::User + 1)));
    loop.exec();

    QVERIFY(handler.reachedNext);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error), shown);
}

int main(int argc, char **argv)
{
    // Made by hand because QTEST_MAIN would build a plain QApplication, and the handling under
    // test belongs to ui::Application.
    ui::Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
