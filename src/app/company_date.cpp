/*
 * Builds a read-only dialog of three captioned lines: company and date come from the caller's
 * dataset through bound edits, while the user name is copied from the session once the dialog is
 * shown.
 */
#include "app/company_date.h"
#include "ui/action_button.h"

#include "session/session.h"
#include "data/dataset_format.h"
#include "ui/db_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

TGERF002::TGERF002(data::Dataset *paramTmp, QWidget *parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("TGERF002"));
    setWindowTitle(QStringLiteral("Empresa e Data"));
    auto *grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("Empresa : "), QStringLiteral("Data : "),
                                QStringLiteral("Utilizador : ")};
    // Caption i takes row i of column 0, so this order must match the rows given to the edits
    // below; row 3 is left for the button.
    for (int i = 0; i < 3; ++i)
        grid->addWidget(new QLabel(captions[i], this), i, 0);
    m_Edit_EmpNom = new ui::DbEdit(this);
    m_Edit_EmpNom->setObjectName(QStringLiteral("Edit_EmpNom"));
    m_Edit_EmpNom->bind(paramTmp, QStringLiteral("EMPNOM"));
    m_Edit_Data = new ui::DbEdit(this);
    m_Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    m_Edit_Data->bind(paramTmp, QStringLiteral("DATA"));
    m_Edit_Data->setDisplayFormat(data::DisplayFormat::date());
    m_Edit_Utilizador = new QLineEdit(this);
    m_Edit_Utilizador->setObjectName(QStringLiteral("Edit_Utilizador"));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QLineEdit *e :
         {static_cast<QLineEdit *>(m_Edit_EmpNom), static_cast<QLineEdit *>(m_Edit_Data), m_Edit_Utilizador}) {
        e->setReadOnly(true);
        e->setFrame(false);
    }
    grid->addWidget(m_Edit_EmpNom, 0, 1);
    grid->addWidget(m_Edit_Data, 1, 1);
    grid->addWidget(m_Edit_Utilizador, 2, 1);
    QToolButton *close =
        ui::actionButton(this, QStringLiteral("BitTerminar"), QStringLiteral("&Sair"), QStringLiteral("Terminar "));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    grid->addWidget(close, 3, 1, Qt::AlignRight);
    setMinimumWidth(380);
    // The user has no binding to paramTmp, so the text is taken from the session at showing, not
    // at construction.
    lifeCycle().onShown([this] { m_Edit_Utilizador->setText(session::current().WUtil.toUpper()); });
}
