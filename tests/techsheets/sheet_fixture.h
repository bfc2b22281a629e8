// A signed-in session for the technical-sheet window tests: the tables a sheet refers to filled
// with a few rows (components, print types, customers, designs, frames, service articles, the
// commercial users, the general parameters' row 1), sheet 120 with its components 1 and 2, the
// user's rights on the window and its table buttons, and the window opened as its menu entry does.
#pragma once

#include "masters/masters_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techsheets/quality_page.h"
#include "techsheets/sheet_window.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"

#include <QTabWidget>
#include <memory>

namespace sheettest {

using masterstest::kUser;

// The session's working date, which a new sheet row takes as its opening date.
inline const QDate kWorkingDate{2026, 12, 18};

struct SheetSession : masterstest::Session {
    SheetSession()
    {
        session::current().WData = QDateTime(kWorkingDate, QTime(0, 0));
        techsheets::sheetWindowState() = {};
        grantSheets(QStringLiteral("S"), QStringLiteral("S"));
        for (const char *program : {"Preparacao do Desenho", "Pastas, Colas, Floco", "Quadros"})
            grantTable(QStringLiteral("Fichas Tecnicas"), QLatin1String(program));
        grantTable(QStringLiteral("Tabelas Especificas"), QStringLiteral("Componentes"));
        run(program(), "INSERT INTO PARGER (CODIGO, TIPOPRECO) VALUES (1, 'PMC')");
        run(program(), "INSERT INTO COMPONENTES (CODIGO, DESIGNACAO) VALUES (1, 'Frente'), (2, 'Costas'), (3, 'Manga')");
        run(program(), "INSERT INTO TIPOESTAMP (CODIGO, DESIGNACAO) VALUES (1, 'Quadro plano'), (2, 'Rotativo')");
        run(commercial(), "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES "
                          "(501, 'Têxteis do Norte', 'TNORTE'), (502, 'Malhas do Sul', 'MSUL')");
        addDesign(10, 501, 1, 3);
        addDesign(11, 502, 2, 5);
        run(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                       "VALUES (5, 'MP2', 'Quadro 90x120', 90, 120, 1, 9.99)");
        run(commercial(), "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES "
                          "('SRV01', 'Estampagem frente', '3'), ('SRV02', 'Estampagem costas', '3'), "
                          "('MP1', 'Rede de poliéster', '6')");
        run(commercial(), "INSERT INTO UTILIZADORES (NRO, NOM) VALUES ('ANA', 'Ana Silva'), ('RUI', 'Rui Costa')");
        addSheet(120, 1, 10);
        addSheet(120, 2, 10);
    }

    static void run(const QSqlDatabase &db, const QString &sql,
                    std::initializer_list<std::pair<const char *, QVariant>> values = {})
    {
        data::execute(db, sql, values);
    }

    // The user's rights on the window: INSERIR and ELIMINAR.
    void grantSheets(const QString &insert, const QString &remove)
    {
        session::rights().add(QStringLiteral("GESTAO TESSARIL"), QStringLiteral("Fichas Tecnicas"),
                              QStringLiteral("Fichas Tecnicas, Estampados"), kUser,
                              {QStringLiteral("S"), insert, QStringLiteral("S"), remove, QStringLiteral("N"),
                               QStringLiteral("S")});
    }
    // Access to the window of a table button.
    void grantTable(const QString &chapter, const QString &program, const QString &access = QStringLiteral("S"))
    {
        session::rights().add(QStringLiteral("GESTAO TESSARIL"), chapter, program, kUser,
                              {access, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                               QStringLiteral("N"), QStringLiteral("S")});
    }

    void addDesign(int code, int customer, int printType, int colours)
    {
        run(program(),
            "INSERT INTO DESENHO (CODIGO, DATA, NROCORES, LARGURA, COMPRIM, TIPOESTAMP, CLINRO, DESENV, GRAVACAO, "
            "PRECOESTAMP, PRECODESENVOL) VALUES (:C, :D, :N, 30, 40, :T, :K, 'N', 'N', 1, 1)",
            {{"C", code}, {"D", QDateTime(kWorkingDate, QTime(0, 0))}, {"N", colours}, {"T", printType}, {"K", customer}});
    }

    // A header row that passes every check, its flags "N", its customer its design's.
    void addSheet(int code, int component, int design)
    {
        run(program(),
            "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, REFERENCIA, CLIENTE, ARTIGO_SERV, DESENHO, NROQUADROS, QUADRO, "
            "DATAABERTURA, UTILABERTURA, ALTAFREQ, PRENSAS, PEDRAS, SPRAY, EXECUTADO, APROVADO, REJEITADO, APROVADO1, "
            "PEDIDOPAINEIS, APROVAMOSTRA, LAVAG_CORROSAO, LAVAGEM01, LAVAGEM02, LAVAGEM03, LAVAGEM04, LAVAGEM05, "
            "LAVAGEM06) VALUES (:C, :K, :R, :L, 'SRV01', :D, 2, 5, :A, 'RUI', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
            "'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N')",
            {{"C", code},
             {"K", component},
             {"R", QStringLiteral("REF %1/%2").arg(code).arg(component)},
             {"L", data::scalar(program(), QStringLiteral("SELECT CLINRO FROM DESENHO WHERE CODIGO = :D"), {{"D", design}})},
             {"D", design},
             {"A", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
    }

    // A column of a stored header row; null when there is no such row.
    QVariant stored(int code, int component, const QString &column) const
    {
        return data::scalar(program(),
                            QStringLiteral("SELECT %1 FROM FICTECMAS WHERE CODIGO = :C AND COMPONENTE = :K").arg(column),
                            {{"C", code}, {"K", component}});
    }
    int rowsOf(const char *table, int code, int component) const
    {
        return data::scalar(program(),
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = :C AND COMPONENTE = :K")
                                .arg(QLatin1String(table)),
                            {{"C", code}, {"K", component}})
            .toInt();
    }

    // The window as its menu entry opens it, shown and active, its activation run, nothing asked yet.
    std::unique_ptr<techsheets::TTESSF025> openSheets()
    {
        auto w = std::make_unique<techsheets::TTESSF025>();
        return open<techsheets::TTESSF025>(std::move(w));
    }
};

// Leaves the header grid into the page's first field: the current row goes into editing.
inline void editCurrentRow(techsheets::TTESSF025 &w)
{
    QTest::mouseClick(w.Edit_Artigo, Qt::LeftButton);
}

// Types `text` over the field that has the focus and leaves it by Tab.
inline void typeAndTab(QLineEdit *field, const QString &text)
{
    testsupport::type(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Inserir, a sheet number and a component, each left by Tab.
inline void startSheet(techsheets::TTESSF025 &w, const QString &code, const QString &component)
{
    testsupport::press(w.BotInserir);
    if (!code.isNull()) typeAndTab(w.Edit_Codigo, code);
    else QTest::keyClick(w.Edit_Codigo, Qt::Key_Tab);
    typeAndTab(w.Edit_Componente, component);
}

} // namespace sheettest
