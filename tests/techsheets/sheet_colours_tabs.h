// Turning a page of the technical-sheet window as a user does, by a click on its tab; a click that
// a field check refuses is clicked once more.
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace sheettest {

inline bool clickTab(QTabWidget *tabs, int page)
{
    for (int i = 0; i < 2 && tabs->currentIndex() != page; ++i)
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    return tabs->currentIndex() == page;
}

} // namespace sheettest
