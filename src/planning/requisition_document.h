// TTESSFPR040REQ: the report form of the internal requisition ("Emissão de Requisição Interna"),
// created with the requirements window, which prints through it after processing a requisition.
#pragma once

#include "data/module_instance.h"
#include "planning/engine/requisition_report.h"
#include "reports/printing.h"

#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace planning {

class TTESSFPR040REQ : public data::ModuleInstance<TTESSFPR040REQ> {
public:
    static constexpr const char *kName = "TTESSFPR040REQ";
    static inline const QString kCaption = kRequisitionDocumentCaption;

    TTESSFPR040REQ() = default;

    // Prints requisition `number` of the session's user into the preview; the messages go
    // through the prompter, the status text to `status`.
    void PrintRout(const PlanSession &session, const QSqlDatabase &commercial, int number, QWidget *parent,
                   const std::function<void(const QString &)> &status = {});

    reports::ReportPrinter &printer() { return m_printer; }

private:
    reports::ReportPrinter m_printer;
};

} // namespace planning
