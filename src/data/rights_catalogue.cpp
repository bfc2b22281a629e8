/*
 * Holds the fixed lists of chapters and programs as function-local statics, built on the first
 * call and handed out by reference, so callers share one copy that lives until the program ends.
 */
#include "data/rights_catalogue.h"

namespace data {

const QList<QString> &rightsChapters()
{
    // These texts are repeated as the chapter of each program below, and nothing links the two
    // lists; a chapter renamed here must be renamed there as well.
    static const QList<QString> chapters = {QStringLiteral("Tabelas Especificas"), QStringLiteral("Fichas Tecnicas"),
                                            QStringLiteral("Planeamento")};
    return chapters;
}

const QList<RightsProgram> &rightsPrograms()
{
    // Rows of one chapter stand together, in chapter order: seven, seven and one. A comma inside a
    // text belongs to the name, as in "Pastas, Colas, Floco", which is one program.
    static const QList<RightsProgram> programs = {
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Parametros Gerais")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Tipos de Custos")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Operacoes")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Grupo de Maquinas")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Maquinas")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Componentes")},
        {QStringLiteral("Tabelas Especificas"), QStringLiteral("Tipos de Estampado")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Preparacao do Desenho")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Quadros")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Cunhos")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Tintas")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Pastas, Colas, Floco")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Fichas Tecnicas, Estampados")},
        {QStringLiteral("Fichas Tecnicas"), QStringLiteral("Listagem de Ficha Tecnica")},
        {QStringLiteral("Planeamento"), QStringLiteral("Calculo de Necessidades")},
    };
    return programs;
}

} // namespace data
