#include "techsheets/sheet_window.h"

#include "data/tess_module.h"
#include "techsheets/colours_page.h"
#include "techsheets/machines_page.h"
#include "ui/status_bar.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace techsheets {

using namespace Qt::StringLiterals;

SheetWindowState &sheetWindowState()
{
    static SheetWindowState state;
    return state;
}

SheetPage::SheetPage(TTESSF025 &window, QWidget *parent) : QWidget(parent), m_window(window) {}

TTESSF025::TTESSF025(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(u"TTESSF025"_s);
    setWindowTitle(u"Fichas Técnicas de Estampados"_s);
    NB = new QTabWidget(this);
    NB->setObjectName(u"NB"_s);
    NB->addTab(new QWidget(NB), u"Classificação"_s);
    NB->addTab(new QWidget(NB), u"Qualidade"_s);
    NBCores = new QTabWidget(NB);
    NBCores->setObjectName(u"NBCores"_s);
    machinesPage = new MachinesPage(*this, NBCores);
    coloursPage = new ColoursPage(*this, NBCores);
    NBCores->addTab(machinesPage, u"Máquinas e Mat.Prima Associada"_s);
    NBCores->addTab(coloursPage, u"Sequência de Côres/Pastas"_s);
    NB->addTab(NBCores, u"Máquinas e Seq. de Côres"_s);
    NB->addTab(new QWidget(NB), u"Valorização"_s);
    BotCanc = new QPushButton(u"&Cancelar"_s, this);
    BotCanc->setObjectName(u"BotCanc"_s);
    BotCanc->setToolTip(u"Cancelar"_s);
    BotCanc->hide();
    StatusBar = new ui::StatusBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BotCanc);
    layout->addWidget(NB, 1);
    layout->addWidget(StatusBar);
}

TTESSF025::~TTESSF025()
{
    lifeCycle().ensureClosed();
}

data::Dataset &TTESSF025::header() const
{
    return data::TDTTESS::live().FICTECMAS;
}

void TTESSF025::NBClick() {}

void TTESSF025::NBCoresClick() {}

} // namespace techsheets
