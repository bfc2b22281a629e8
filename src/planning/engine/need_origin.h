// Where each need comes from: the user's last calculation traced back from every need row to the
// open order lines that caused it, through the service article, its technical sheet and component
// and the source (frame, paste of a colour, or machine slot) that names the material. The
// calculation writes the order lines' shares (LOGORIGEMENC) and the sheets' paths (LOGORIGEM) in
// its own transaction and takes each need row's consumption from them, so a material's
// contributions add up to its consumption exactly.
#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace planning {

// One path from an order line to a need row, with what it adds to the row's consumption.
struct NeedContribution {
    // The need row: its material and its level (FICTEC, as in NeedRow::level).
    QString material;
    QString level;
    // The order line; `order` and `line` are 0 for a pre-selection row whose order lines were no
    // longer found when the calculation ran (its whole quantity is then on this one row).
    int order = 0;
    int line = 0;
    int customer = 0;
    QDate delivery;
    double ordered = 0; // the order line's quantity
    // The service article ordered and the technical sheet's component that explodes it.
    QString service;
    int sheet = 0;
    int component = 0;
    // The source, by level: QUADROS the frame; PASTAS the colour (CORFUNDO) and its paste;
    // MAQUINAS the machine, its row of the sheet (SEQNRO) and the slot (1 to 3) naming the material.
    int frame = 0;
    int colour = 0;
    int paste = 0;
    QString machine;
    int machineRow = 0;
    int slot = 0;
    // The material per unit of the service article on this path, the order line's share of its
    // pre-selection row's quantity (that row's quantity by the line's ordered quantity), and what
    // the line contributes through the path: perUnit x share on a binary grid fine enough for the
    // material's total, so that contributions add up without rounding in any order (the path's
    // last line takes what the others leave of the path). The sum of a need row's contributions
    // is its consumption, to the last bit.
    double perUnit = 0;
    double share = 0;
    double quantity = 0;
};

// The user's contributions, for one material (an empty code: every material), ordered by
// material, level, service article, sheet, component and source, and each path's order lines
// by order and line. `commercial` is the commercial
// connection with its link to the program database, as RequirementsService takes it.
QList<NeedContribution> needOrigin(const QSqlDatabase &commercial, const QString &user,
                                   const QString &material = QString());

// The sum of contributions, as the need rows' consumption is formed.
double contributionTotal(const QList<NeedContribution> &contributions);

} // namespace planning
