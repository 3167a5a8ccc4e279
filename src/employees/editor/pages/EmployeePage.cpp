/*
 * Base employee page: it keeps the data module reference that module() returns.
 */
#include "employees/editor/pages/EmployeePage.h"

namespace kodal::employees {

EmployeePage::EmployeePage(EmployeeDataModule &module, QWidget *parent) : QWidget(parent), m_module(module) {}

EmployeePage::~EmployeePage() = default;

} // namespace kodal::employees
