// The designation of a code, read from the dataset the code refers to and shown in a label beside
// the coded field (an operation's cost type, a machine's group, the parameters' movement codes).
//
//   const Designation costType{.dataset = costTypes};                 // CODIGO -> DESIGNACAO
//   costType.show(Label_Maquinas_TC, Edit_Maquinas_TC->text());
//   const Designation warehouse{.dataset = warehouses, .codeField = u"Codigo"_s, .nameField = u"Nome"_s};
#pragma once

#include "data/dataset.h"

#include <QString>
#include <QVariant>
#include <functional>

class QLabel;

namespace masters {

struct Designation {
    // The referenced dataset; it is read as it is, so the window opens it first.
    std::function<data::Dataset &()> dataset;
    QString codeField = QStringLiteral("CODIGO");
    QString nameField = QStringLiteral("DESIGNACAO");

    // The row holding `code`; -1 for an empty code, a text that is no code, a code the dataset
    // does not hold or a closed dataset.
    int rowOf(const QVariant &code) const;
    // The designation of `code`; empty where rowOf finds no row.
    QString of(const QVariant &code) const;
    // Puts the designation of `code` into `label` (emptied when there is none).
    void show(QLabel *label, const QVariant &code) const;
};

} // namespace masters
