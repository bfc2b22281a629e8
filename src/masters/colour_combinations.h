// TFACF022A "Tabela de Côres de Base": the base colours (CORESBASE) of the commercial database,
// shared with the company's other programs, in the maintenance window, and its report form
// TFACFPR022A, which Imprimir previews at once. Opened from the technical-sheet window.
#pragma once

#include "masters/maintenance_window.h"

namespace masters {

class TFACF022A : public DescribedWindow<TFACF022A> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    // Its fields Edit_Design, DBEdit1, Edit_CodTinturaria, Edit_ReduzCodigo, Edit_ReduzDesign; a
    // code nobody types, no cancel flag, saved on close.
    static const WindowDescription &description();
};

// "Côres de Base" in code order.
class TFACFPR022A : public WindowListing<TFACFPR022A, TFACF022A> {};

} // namespace masters
