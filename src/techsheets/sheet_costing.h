// The costing of a technical sheet: what one unit of a component's service article costs, and one
// unit of the whole sheet (the sum of its components), from what the sheet, its frames, pastes and
// machines hold in the program database. Nothing is written.
//
// Per unit, for each component:
//   raw materials   (NROQUADROS x frame price / batch quantity + each colour row's QUANTID x its paste's
//                   price per kg) raised by the general waste PARGER.DESP_GERAL %; the frames are
//                   made once for a batch and serve every unit of it, as the set-up does;
//   subsidiaries    each machine row's materials, sum of QTDn x PRECOn, raised by that machine's
//                   waste MAQUINAS.DESPERDICIO %;
//   labour          each machine row's hourly cost MAQUINAS.PRECO / RENDIMENTO_HR, plus its set-up
//                   minutes (TEMPO_ACERTO1 or TEMPO_ACERTO2 as ACERTO_MIN says) x hourly cost / 60 /
//                   batch quantity;
//   commercial      commercial % of the three above;
//   structure       the operation PARGER.ESTRUTURA: its PRECO as a % of the three above when its
//                   unit type TU is "P", else PRECO per unit; 0 without one;
//   unit price      the five above x (1 + margin % / 100).
// Amounts are kept unrounded: whoever shows them rounds to the decimals shown.
// A figure that is missing (a machine with RENDIMENTO_HR 0: its run time, not its set-up; a paste
// without price; a frame or machine not in its table) makes its part count 0 and adds a warning; it
// never fails the costing.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace techsheets {

struct CostingInput {
    qlonglong sheet = 0;
    // The component whose figures are wanted besides the whole sheet's; none for the sheet only.
    std::optional<int> component;
    double batchQuantity = 1000; // units per production batch: spreads the frames and set-up times; above 0
    double commercialPercent = 0;
    double marginPercent = 0;
};

// Why an input cannot be costed ("" when it can): the batch quantity must be above 0.
QString costingInputProblem(const CostingInput &input);

class CostingInputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct CostFigures {
    double rawMaterials = 0; // "Matéria Prima"
    double subsidiary = 0;   // "Matérias Subsidiárias"
    double labour = 0;       // "Mão de Obra"
    double commercial = 0;   // "Comercial"
    double structure = 0;    // "Estrutura"
    double margin = 0;       // the amount the margin % adds
    double unitPrice = 0;    // "Preço por Unidade"

    double base() const { return rawMaterials + subsidiary + labour; }
    double cost() const { return base() + commercial + structure; }
    CostFigures &operator+=(const CostFigures &other);
};

// What a breakdown line is; its amount counts in the figure named beside it.
enum class CostKind {
    Frame,        // raw materials: NROQUADROS of the frame, shared by the batch, at its price
    Paste,        // raw materials: a colour row's paste, QUANTID kg at its price per kg
    GeneralWaste, // raw materials: DESP_GERAL % of the component's frames and pastes
    Material,     // subsidiaries: one slot of a machine row, QTDn at PRECOn
    MachineWaste, // subsidiaries: DESPERDICIO % of one machine row's materials
    Machine,      // labour: hours per unit (run plus set-up share) at the hourly cost
};

// The kind as the breakdown shows it: "Quadro", "Pasta", "Desperdício Geral", ...
QString costKindText(CostKind kind);

struct CostLine {
    CostKind kind;
    int component = 0;
    QString code; // frame, paste, article or machine code; the % for a waste line
    QString designation;
    double quantity = 0; // frames, kg, material units, machine hours per unit; the base of a waste line
                         // (a frame line: NROQUADROS / batch quantity)
    double price = 0;    // per unit of the quantity; the % for a waste line
    double amount = 0;
};

struct ComponentCost {
    int component = 0;
    QString serviceArticle; // FICTECMAS.ARTIGO_SERV
    CostFigures figures;
};

struct CostingResult {
    qlonglong sheet = 0;
    bool sheetFound = false;               // the sheet has stored header rows
    std::vector<ComponentCost> components; // in component order
    std::optional<CostFigures> component;  // the input's component, when the sheet has it
    CostFigures wholeSheet;                // the sum of the components' figures
    std::vector<CostLine> lines;           // by component, then frames, pastes, machines
    QStringList warnings;                  // the parts that counted 0, and why

    double generalWastePercent = 0; // PARGER.DESP_GERAL
    QString structureOperation;     // "code designation" of PARGER.ESTRUTURA, empty without one
};

// Costs `input.sheet` with the statements of `program` (the program database's connection).
// Throws CostingInputError when costingInputProblem() names a problem, data::DatabaseError when a
// read fails.
CostingResult costSheet(const QSqlDatabase &program, const CostingInput &input);

// Halves away from zero, at `decimals` places: what a figure shows.
double roundedTo(double value, int decimals);

} // namespace techsheets
