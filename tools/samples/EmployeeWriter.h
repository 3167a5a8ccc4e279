#pragma once

#include "BenefitWriter.h"
#include "BulkInserter.h"
#include "DetailWriter.h"
#include "HistoryWriter.h"
#include "LeaveWriter.h"
#include "SampleContext.h"
#include "SsnSequence.h"

#include <QStringList>

class QSqlDatabase;

namespace kodal::samples {

struct SampleEmployee;

// Writes the employees: one Employee row each, with its history and detail rows. The Employee row repeats
// the newest Organization, Wages and Reviews rows and carries the derived names, city line and months.
class EmployeeWriter
{
public:
    EmployeeWriter(const QSqlDatabase &db, const SampleContext &context, const SsnSequence &ssns);

    // Writes count employees, numbered from 1. Throws DatabaseError on failure.
    void write(int count);

    qint64 employeeCount() const { return m_employees.rowCount(); }

    // Rows written to the employee detail tables.
    qint64 detailRowCount() const;

private:
    SampleEmployee makeEmployee(int index, int idWidth);
    void chooseStatus(SampleEmployee &employee, int index);
    void writeEmployee(const SampleEmployee &employee);
    void writeContactColumns(const SampleEmployee &employee);
    void writeStatusColumns(const SampleEmployee &employee);

    const SampleContext &m_context;
    SampleRandom &m_random;
    const SsnSequence &m_ssns;
    BulkInserter m_employees;
    HistoryWriter m_history;
    DetailWriter m_details;
    LeaveWriter m_leave;
    BenefitWriter m_benefits;
    const QStringList &m_origins;
    const QStringList &m_termReasons;
    const QStringList &m_visaTypes;
    const QStringList &m_countries; // the first is the company's own country
    QStringList m_initials;
    int m_statusOffset = 0;
};

} // namespace kodal::samples
