// TDTTESS: the datasets of the program's own master and technical tables, all on the program
// database with cached updates. Created at sign-in, released when the main window closes; each
// window opens and closes the datasets it uses, reaching them through TDTTESS::live().
#pragma once

#include "data/connections.h"
#include "data/dataset.h"
#include "data/module_instance.h"

namespace data {

class TDTTESS : public ModuleInstance<TDTTESS> {
public:
    static constexpr const char *kName = "TDTTESS";
    TDTTESS();

    // Cost types: "Select * From TIPOCUSTO ORDER BY CODIGO", changes keyed on OLD_CODIGO.
    Dataset TIPOCUSTO{QLatin1String(kProgram)};
    // General parameters: "Select * From PARGER Order By CODIGO", one row, CODIGO = 1.
    Dataset PARGER{QLatin1String(kProgram)};
    // Operations: "Select * From OPERACOES Order By CODIGO".
    Dataset OPERACOES{QLatin1String(kProgram)};
    // Machines and their groups: "Select * From MAQUINAS Order By CODIGO" (a text code), and
    // "Select * From GRUPOMAQUINAS Order By CODIGO".
    Dataset MAQUINAS{QLatin1String(kProgram)};
    Dataset GRUPOMAQUINAS{QLatin1String(kProgram)};
    // Components and print types: "Select * From COMPONENTES Order By CODIGO", "Select * From
    // TIPOESTAMP Order By CODIGO".
    Dataset COMPONENTES{QLatin1String(kProgram)};
    Dataset TIPOESTAMP{QLatin1String(kProgram)};
    // Designs, each with its print type's name (ESTAMPDESIGN) and its customer's name and
    // abbreviation (CLINOME, CLISIGLA) from the company's commercial database, in CODIGO order: a
    // design whose print type or customer is gone is not among them. The thirteen columns of
    // DESENHO are saved, keyed on OLD_CODIGO.
    Dataset DESENHO{QLatin1String(kProgram)};
    // Dies and inks: "Select * From CUNHOS Order By CODIGO", "Select * From TINTAS Order By
    // CODIGO", all columns saved, keyed on OLD_CODIGO.
    Dataset CUNHOS{QLatin1String(kProgram)};
    Dataset TINTAS{QLatin1String(kProgram)};
    // Frames and pastes with their composition lines: "Select * From QUADROS Order By CODIGO",
    // "Select * From PASTASMAS Order By CODIGO", keyed on OLD_CODIGO; deleting one deletes its
    // lines in the same transaction. The lines (QUADROSDET, PASTASDET) are details that follow
    // the current frame or paste, keyed on OLD_CODIGO and OLD_DETAIL, DETAIL numbered by the
    // database.
    Dataset QUADROS{QLatin1String(kProgram)};
    Dataset QUADROSDET{QLatin1String(kProgram)};
    Dataset PASTASMAS{QLatin1String(kProgram)};
    Dataset PASTASDET{QLatin1String(kProgram)};
    // Technical sheets: "Select * From fictecmas Order By CODIGO", one row per sheet and
    // component, keyed on OLD_CODIGO and OLD_COMPONENTE; deleting one deletes its colour and
    // machine rows in the same transaction. The colour rows (FICTECFUNDO, with the colour's
    // DESIGNCOR from the company's CORESBASE and the paste's DESIGNPASTA, a row whose colour or
    // paste is gone not among them) and the machine rows (FICTECMAQUINAS) follow the current
    // sheet row on CODIGO and COMPONENTE.
    Dataset FICTECMAS{QLatin1String(kProgram)};
    Dataset FICTECFUNDO{QLatin1String(kProgram)};
    Dataset FICTECMAQUINAS{QLatin1String(kProgram)};

    // Error handler of every dataset of the module: a refused change goes to the update-error
    // dialog, whose answer (retry, skip, abort) decides what becomes of it.
    static UpdateAction TIPOCUSTOUpdateError(Dataset &dataset, const DatabaseError &error, UpdateKind kind);
};

} // namespace data
