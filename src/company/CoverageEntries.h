#pragma once

class QWidget;

namespace kodal::company {

// The enabling rule of a plan's coverage grid (the plan editor's and the wizard's Coverages page, whose
// entries share their names): employee-only coverage is always priced; spouse, children and family are
// priced once their box (chkES, chkEC, chkEF) is ticked; a part-time pay only while the part-time list
// (PTEligibleTypes) names a pay type. Entries the page lacks are passed over.
void updateCoverageEntries(QWidget &page, QWidget &partTimeTypes);

} // namespace kodal::company
