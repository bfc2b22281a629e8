/*
 * Binds the datasets of three data modules to tables of the program and commercial databases, in
 * their constructors. TDTEMPRESAS also opens most of its datasets at once and closes them when
 * destroyed, while the constructors of TDTTABELAS and TDTFILES only bind theirs and set error
 * handlers, leaving the opening to others.
 */
#include "data/company_modules.h"

#include "data/connections.h"
#include "data/table_dataset.h"

namespace data {

using schema::Database;

TDTEMPRESAS::TDTEMPRESAS()
{
    useTable(APLICACAOCAP, Database::Program, QStringLiteral("APLICACAOCAP"));
    useTable(APLICACAOMST, Database::Program, QStringLiteral("APLICACAOMST"));
    useTable(APLICACAODET, Database::Program, QStringLiteral("APLICACAODET"));
    // The same table name as the line above, but in the commercial database.
    useTable(APLICACAODET1, Database::Commercial, QStringLiteral("APLICACAODET"));
    useTable(PARAMTMP, Database::Program, QStringLiteral("PARAMTMP"));
    useTable(UTIL, Database::Program, QStringLiteral("UTILIZADORES"));
    // UTIL is bound but not opened here. The destructor closes the same five, so the two lists
    // have to change together.
    for (Dataset *d : {&APLICACAOCAP, &APLICACAOMST, &APLICACAODET, &APLICACAODET1, &PARAMTMP})
        d->open();
}

TDTEMPRESAS::~TDTEMPRESAS()
{
    for (Dataset *d : {&APLICACAOCAP, &APLICACAOMST, &APLICACAODET, &APLICACAODET1, &PARAMTMP})
        d->close();
}

TDTTABELAS::TDTTABELAS()
{
    useTable(FACPARGER, Database::Commercial, QStringLiteral("PARGER"), QStringLiteral("ANO"));
    useTable(CNDPGT, Database::Commercial, QStringLiteral("CNDPGT"), QStringLiteral("CODIGO"));
    useTable(CODPOSTAL, Database::Commercial, QStringLiteral("CODPOSTAL"), QStringLiteral("CODPOSTAL"));
    useTable(FACTURAOBS, Database::Commercial, QStringLiteral("FACTURAOBS"));
    useTable(CORESBASE, Database::Commercial, QStringLiteral("CORESBASE"), QStringLiteral("CODIGO"));
    useTable(ARTGCOMP, Database::Commercial, QStringLiteral("ARTGCOMP"), QStringLiteral("CODIGO"));
    // Refused changes of these datasets are shown in the update-error dialog.
    for (Dataset *d : {&FACPARGER, &CNDPGT, &CODPOSTAL, &ARTGCOMP})
        d->setUpdateErrorHandler(&Dataset::askUpdateAction);
}

TDTFILES::TDTFILES()
{
    useTable(CLIENTES, Database::Commercial, QStringLiteral("CLIENTES"), QStringLiteral("CODIGO"));
    useTable(FORNECEDORES, Database::Commercial, QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO"));
    // The condition has a parameter: :CODARTG needs an article's code before the rows can be
    // selected.
    useTable(STKARTGFORN, Database::Commercial, QStringLiteral("STKARTGFORN"), QStringLiteral("CODARTG, CODFORN"),
             QStringLiteral("CODARTG = :CODARTG"));
    useTable(ARTIGOSCLS, Database::Commercial, QStringLiteral("ARTIGOSCLS"), QStringLiteral("CODIGO"));
    // STKARTGFORN and ARTIGOSCLS get no handler here.
    for (Dataset *d : {&CLIENTES, &FORNECEDORES})
        d->setUpdateErrorHandler(&Dataset::askUpdateAction);
}

} // namespace data
