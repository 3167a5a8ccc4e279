#pragma once

#include <QDate>

namespace kodal::samples {

class SamplePickLists;
class SampleRandom;
struct SampleCompany;

// What every writer of employee and applicant rows shares.
struct SampleContext
{
    SampleRandom &random;
    const SamplePickLists &lists;
    const SampleCompany &company;
    bool large = false; // the benchmark databases: fewer detail rows per employee
    QDate today;        // the fixed day the sample data is dated from, never the clock
};

} // namespace kodal::samples
