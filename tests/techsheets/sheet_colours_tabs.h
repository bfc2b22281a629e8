// Turning a page of the technical-sheet window as a user does, by a click on its tab. From a grid
// the first click only leaves the grid (into the first field of its row); the next turns the page.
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
