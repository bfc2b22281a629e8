// Pagination: runs a report's bands over its rows and cuts the result into pages.
#pragma once

#include "reports/document.h"
#include "reports/report.h"

namespace reports {

// Lays the report out. Throws ReportError for a design fault (a field the rows do not have).
Document layout(const Report &report);

} // namespace reports
