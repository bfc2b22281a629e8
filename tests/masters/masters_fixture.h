// A signed-in session over a fresh SQLite installation for the maintenance-window tests: the
// data modules created, the session's user, company and footer set, the user's rights filled,
// and a recording prompter installed.
#pragma once

#include "app/data_modules.h"
#include "data/dataset_format.h"
#include "data/sql.h"
#include "masters/cost_types.h"
#include "masters/maintenance_window.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/installation.h"
#include "support/user_driving.h"
#include "ui/db_edit.h"
#include "ui/prompter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace masterstest {

inline const QString kUser = QStringLiteral("ANA");

// A row value as the database takes what a user types into a field: a number where the text
// reads as one.
inline QVariant typedValue(const QString &text)
{
    bool ok = false;
    if (const qlonglong n = data::locale().toLongLong(text, &ok); ok) return n;
    if (const double d = data::locale().toDouble(text, &ok); ok) return d;
    return text;
}

// Leaves the grid for `field` (a click from the grid lands on the designation, a second one on the
// field), types `text` there and leaves it by Tab: the field's check then refused the move with
// `message` (a beep, the message, the focus kept) or, when `message` is empty, let it go.
inline void leaveFieldWith(const ui::RecordingPrompter &prompter, ui::DbEdit *field, const QString &text,
                           const QString &message)
{
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(testsupport::focused(), field->objectName());
    testsupport::type(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(prompter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(prompter.beeps(), message.isEmpty() ? 0 : 1);
    QCOMPARE(testsupport::focused() == field->objectName(), !message.isEmpty());
}

struct Session {
    std::unique_ptr<testsupport::Installation> inst = testsupport::Installation::sqlite();
    app::DataModules modules;
    ui::RecordingPrompter *prompter = nullptr;

    Session()
    {
        const setup::CompanyDefinition c = inst->company();
        data::openConnection(inst->config(), QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), inst->login());
        modules.create(inst->config(), {c.programAlias, c.commercialAlias, c.accountingAlias}, inst->login());
        session::Session &s = session::current();
        s = session::Session();
        s.WUtil = kUser;
        s.WEmpNro = 1;
        s.WEmpNom = QStringLiteral("EMPRESA DE TESTE");
        s.WAno = QStringLiteral("2026");
        s.footerMark = QStringLiteral("Tessaril");
        s.reportMark = QStringLiteral("Tessaril - Gestão de Tessaril");
        s.dataModules = true;
        installRecordingPrompter();
        session::rights().clear();
    }
    ~Session()
    {
        modules.release();
        data::closeConnection(QLatin1String(data::kGeneral));
    }

    // A fresh recording prompter (again, after a step that went through the real one).
    void installRecordingPrompter() { prompter = testsupport::installRecordingPrompter(); }
    // The program's own prompter, for a step that must go through a real modal message box.
    void installRealPrompter()
    {
        prompter = nullptr;
        testsupport::installRealPrompter();
    }

    QSqlDatabase program() const { return data::connection(QLatin1String(data::kProgram)); }
    QSqlDatabase commercial() const { return data::connection(QLatin1String(data::kCommercial)); }

    // Rights of the user on a program of "Tabelas Especificas": INSERIR, ELIMINAR, IMPRIMIR.
    void grant(const QString &program, const QString &insert, const QString &remove, const QString &print)
    {
        session::rights().add(QStringLiteral("GESTAO TESSARIL"), QStringLiteral("Tabelas Especificas"), program, kUser,
                              {QStringLiteral("S"), insert, QStringLiteral("S"), remove, QStringLiteral("N"), print});
    }
    // The same on a window's own place in the rights tables (its application, chapter and program).
    void grant(const masters::WindowDescription &window, const QString &insert, const QString &remove,
               const QString &print)
    {
        session::rights().add(window.baseModule ? QStringLiteral("MODULO BASE") : QStringLiteral("GESTAO TESSARIL"),
                              window.chapter, window.program, kUser,
                              {QStringLiteral("S"), insert, QStringLiteral("S"), remove, QStringLiteral("N"), print});
    }
    // The database that holds a window's table.
    QSqlDatabase databaseOf(const masters::WindowDescription &window) const
    {
        return data::connection(window.dataset().connectionName());
    }

    // One cost type per code, named "Tipo <code>" unless given.
    void addCostType(int code, const QString &name = {}, int clas = 1, const QString &tu = QStringLiteral("N"))
    {
        data::execute(
            program(),
            QStringLiteral("INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS, CLAS_ORC, TU, DESPERD) "
                           "VALUES (:C, :D, :K, 1, :T, 0)"),
            {{"C", code}, {"D", name.isEmpty() ? QStringLiteral("Tipo %1").arg(code) : name}, {"K", clas}, {"T", tu}});
    }
    // A row of a described window's table that passes every check: "Tipo <code>", and in each field
    // what a user may type there.
    void addRow(const masters::WindowDescription &window, int code)
    {
        QStringList columns{QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO")};
        QVariantList values{code, QStringLiteral("Tipo %1").arg(code)};
        for (const masters::FieldDescription &field : window.fields) {
            if (field.validEntry().isEmpty()) continue;
            columns << field.column;
            values << typedValue(field.validEntry());
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Table and column names are the program's own, from the description.
        QSqlQuery q(databaseOf(window));
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(window.table, columns.join(u", "), marks.join(u", ")));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) qWarning("%s", qPrintable(q.lastError().text()));
    }
    int count(const QString &table) const
    {
        return data::scalar(program(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    int count(const masters::WindowDescription &window) const
    {
        return data::scalar(databaseOf(window), QStringLiteral("SELECT COUNT(*) FROM %1").arg(window.table)).toInt();
    }

    // The window shown and active, its activation steps run, with nothing asked yet; null when it
    // did not become active.
    template <class Window> std::unique_ptr<Window> open(std::unique_ptr<Window> w = std::make_unique<Window>())
    {
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        // The activation steps run once Qt has given the window its focus.
        for (int i = 0; i < 5 && !w->DBGrid1->hasFocus(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        prompter->clear();
        return w;
    }
    std::unique_ptr<masters::TTESSF001> openCostTypes() { return open<masters::TTESSF001>(); }
};

} // namespace masterstest
