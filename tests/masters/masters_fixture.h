// A signed-in session over a fresh SQLite installation for the maintenance-window tests: the
// data modules created, the session's user, company and footer set, the user's rights filled,
// and a recording prompter installed.
#pragma once

#include "app/data_modules.h"
#include "session/rights.h"
#include "session/session.h"
#include "data/sql.h"
#include "masters/cost_types.h"
#include "ui/db_grid.h"
#include "support/installation.h"
#include "ui/prompter.h"

#include <QtTest>
#include <memory>

namespace masterstest {

inline const QString kUser = QStringLiteral("ANA");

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
    void installRecordingPrompter()
    {
        auto recording = std::make_unique<ui::RecordingPrompter>();
        prompter = recording.get();
        ui::Prompter::install(std::move(recording));
    }
    // The program's own prompter, for a step that must go through a real modal message box.
    void installRealPrompter()
    {
        prompter = nullptr;
        ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    }

    QSqlDatabase program() const { return data::connection(QLatin1String(data::kProgram)); }
    QSqlDatabase commercial() const { return data::connection(QLatin1String(data::kCommercial)); }

    // Rights of the user on a program of "Tabelas Especificas": INSERIR, ELIMINAR, IMPRIMIR.
    void grant(const QString &program, const QString &insert, const QString &remove, const QString &print)
    {
        session::rights().add(QStringLiteral("GESTAO TESSARIL"), QStringLiteral("Tabelas Especificas"), program, kUser,
                              {QStringLiteral("S"), insert, QStringLiteral("S"), remove, QStringLiteral("N"), print});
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
    int count(const QString &table) const
    {
        return data::scalar(program(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    // The cost-types window shown and active, its activation steps run, with nothing asked yet.
    std::unique_ptr<masters::TTESSF001> openCostTypes()
    {
        auto w = std::make_unique<masters::TTESSF001>();
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        // The activation steps run once Qt has given the window its focus.
        for (int i = 0; i < 5 && !w->DBGrid1->hasFocus(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        prompter->clear();
        return w;
    }
};

} // namespace masterstest
