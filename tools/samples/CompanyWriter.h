#pragma once

#include "SampleCompany.h"

class QSqlDatabase;

namespace kodal::samples {

class SamplePickLists;
class SampleRandom;
class BulkInserter;

// Writes the company's reference data: Locations, Benefits, Training, Property and the one LeaveRules row.
// The plan, training and property names it invents are added to their pick lists.
class CompanyWriter
{
public:
    CompanyWriter(const QSqlDatabase &db, SampleRandom &random, SamplePickLists &lists);

    // Writes the tables and returns what the employee rows refer to. Throws DatabaseError on failure.
    SampleCompany write();

private:
    void writeLocations(SampleCompany &company);
    void writePlans(SampleCompany &company);
    void writeTraining(SampleCompany &company);
    void writeProperty(SampleCompany &company);
    void writeLeaveRules(SampleCompany &company);

    const QSqlDatabase &m_db;
    SampleRandom &m_random;
    SamplePickLists &m_lists;
};

} // namespace kodal::samples
