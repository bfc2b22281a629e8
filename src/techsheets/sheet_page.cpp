/*
 * Constructs the page base, tying a page to the window, which must outlive it.
 */
#include "techsheets/sheet_page.h"

namespace techsheets {

SheetPage::SheetPage(TTESSF025 &window, QWidget *parent) : QWidget(parent), m_window(window) {}

} // namespace techsheets
