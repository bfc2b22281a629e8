// A page of the technical-sheet window that edits rows under the current header row: the machine
// sequence and the colours. The window creates its pages, tells them of activation, rights and
// page changes, and shows them in the notebook of "Máquinas e Seq. de Côres".
#pragma once

#include <QWidget>

namespace techsheets {

class TTESSF025;
struct SheetRights;

class SheetPage : public QWidget {
    Q_OBJECT
public:
    explicit SheetPage(TTESSF025 &window, QWidget *parent = nullptr);

    // First activation of the window / its closing: the page's own datasets.
    virtual void openDatasets() = 0;
    virtual void closeDatasets() = 0;
    // Every activation: the page's insert, cancel and delete buttons and its table buttons.
    virtual void applyRights(const SheetRights &rights) = 0;
    // Every page or sub-page change: the cancel flag set and the page's handlers detached.
    virtual void leavePage() = 0;
    // The page is shown: its grid entered.
    virtual void enterPage() = 0;

protected:
    TTESSF025 &sheetWindow() const { return m_window; }

private:
    TTESSF025 &m_window;
};

} // namespace techsheets
