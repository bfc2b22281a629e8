#include "app/main_window.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/errors.h"
#include "data/sql.h"

#include <QLabel>
#include <QVBoxLayout>

TFACFMENU::TFACFMENU(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFACFMENU"));
    setWindowTitle(QStringLiteral(" Gestão de  Tessaril"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_company = new QLabel(central);
    m_company->setObjectName(QStringLiteral("Edit_EmpNom"));
    layout->addWidget(m_company);
    layout->addStretch();
    setCentralWidget(central);
    resize(900, 600);

    // Shows the company of this computer's hand-off, read from the general database.
    try {
        const data::Config config = data::Config::loadDefault();
        QSqlDatabase db = data::openConnection(config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), {});
        const QVariant name = data::scalar(db, QStringLiteral("SELECT E.NOME FROM EMPRESAS E INNER JOIN PARAMUTIL P "
                                                               "ON P.EMPNRO = E.EMPNRO WHERE P.APLICACAO = :app"),
                                           {{"app", QStringLiteral("GESTAO DE TESSARIL")}});
        m_company->setText(name.toString());
    } catch (const data::DatabaseError &e) {
        m_company->setText(e.message());
    }
}
