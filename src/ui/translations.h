// Qt's own texts (the Yes/No of a confirmation, the file and print dialogs) in Portuguese, so
// that the standard dialogs speak the same language as the windows.
#pragma once

namespace ui {

// Installs Qt's Portuguese catalogues from Qt's translations folder on the running application.
// Both programs call it once at start. False when no catalogue could be loaded: the standard
// dialogs then stay in English and the program runs all the same.
bool installPortugueseTranslations();

} // namespace ui
