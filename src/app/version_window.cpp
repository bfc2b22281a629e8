/*
 * Runs the pending upgrade steps from inside a dialog and shows each version as it is being
 * reached. The constructor only builds the labels; once the window is shown, a zero timer calls
 * FormActivate, which leads to ActualizaVersao and, on success, to ActVersao. The session supplies
 * the recorded version and receives the new one. The dialog ends accepted on success, or rejected
 * with failure() set after a database error.
 */
#include "app/version_window.h"

#include "session/session.h"
#include "app/version_upgrade.h"
#include "data/errors.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

TGERFVERSAO::TGERFVERSAO(app::TDTVERSAO &scripts, QWidget *parent) : ui::Dialog(parent), m_scripts(scripts)
{
    setObjectName(QStringLiteral("TGERFVERSAO"));
    setWindowTitle(QStringLiteral("Actualização de Versão ..."));
    // The close button hint is left out, so the title bar does not offer to close the window while
    // the scripts run.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    auto *grid = new QGridLayout(this);
    m_workingCaption = new QLabel(QStringLiteral("Versão  Anterior : "), this);
    m_Label_ActVersao = new QLabel(this);
    m_Label_ActVersao->setObjectName(QStringLiteral("Label_ActVersao"));
    grid->addWidget(m_workingCaption, 0, 0);
    grid->addWidget(m_Label_ActVersao, 0, 1);
    const QString finished[] = {QStringLiteral("Actualização da Versão finalizada"), QStringLiteral("com Sucesso !!! "),
                                QStringLiteral("Nova Versão :")};
    // The texts take rows 1 to 3, so the third, "Nova Versão :", shares its row with
    // m_LabelVersao.
    for (int i = 0; i < 3; ++i) {
        m_finished[i] = new QLabel(finished[i], this);
        m_finished[i]->setVisible(false);
        grid->addWidget(m_finished[i], i + 1, 0);
    }
    m_LabelVersao = new QLabel(this);
    m_LabelVersao->setObjectName(QStringLiteral("LabelVersao"));
    m_LabelVersao->setVisible(false);
    grid->addWidget(m_LabelVersao, 3, 1);
    m_status = new ui::StatusBar(this);
    grid->addWidget(m_status, 4, 0, 1, 2);
    setMinimumWidth(420);
    // The steps run once the window is on the screen, whether or not it becomes active.
    lifeCycle().onShown([this] { QTimer::singleShot(0, this, [this] { FormActivate(); }); });
}

void TGERFVERSAO::FormActivate()
{
    m_Label_ActVersao->setText(session::current().WBdVersao);
    m_status->setPanelText(0, QStringLiteral("Processamento em curso ... "));
    // The steps run on this thread and hold up the event loop; without this call the first one
    // could start before the texts are painted.
    QApplication::processEvents();
    ActualizaVersao();
}

void TGERFVERSAO::ActualizaVersao()
{
    session::Session &s = session::current();
    try {
        app::ActualizaVersao(m_scripts, s.WBdVersao, s.WEmpNro, s.WData, [this, &s](const QString &reaching) {
            s.WBdVersao = reaching;
            m_Label_ActVersao->setText(reaching);
            QApplication::processEvents();
        });
    } catch (const data::DatabaseError &e) {
        // Stored before reject(), so whoever showed the dialog can read it once the dialog has
        // ended. The return keeps the success texts hidden.
        m_failure = e.message();
        reject();
        return;
    }
    ActVersao();
}

void TGERFVERSAO::ActVersao()
{
    session::Session &s = session::current();
    s.WBdVersao = s.WVersao;
    m_status->setPanelText(0, QString());
    m_workingCaption->setVisible(false);
    m_Label_ActVersao->setVisible(false);
    for (QLabel *l : m_finished)
        l->setVisible(true);
    m_LabelVersao->setText(s.WVersao);
    m_LabelVersao->setVisible(true);
    // The finished state stays readable for a moment before the window closes itself.
    QTimer::singleShot(800, this, &QDialog::accept);
}
