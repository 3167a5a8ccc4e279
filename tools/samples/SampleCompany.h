#pragma once

#include "SampleWords.h"

#include <QList>
#include <QString>

#include <array>

namespace kodal::samples {

// The company data the employee rows refer to, as written to Locations, Benefits, Training, Property and
// LeaveRules.

struct SampleLocation
{
    QString name;
    const SampleTown *town = nullptr;
    QString phone;
};

// The four coverages of a plan, in the order Employee Only, and Spouse, and Children, and Family.
constexpr int coverageCount = 4;

struct SampleCoverageColumns
{
    const char *name;    // the CoverageType text
    const char *offered; // the logical column of Benefits
    const char *cost;
    const char *ftPay;
    const char *ptPay;
};

constexpr SampleCoverageColumns coverageColumns[coverageCount] = {
    {"Employee Only", "Employee_Only", "EOCost", "EOFTPay", "EOPTPay"},
    {"Employee and Spouse", "Employee_Spouse", "ESCost", "ESFTPay", "ESPTPay"},
    {"Employee and Children", "Employee_Children", "ECCost", "ECFTPay", "ECPTPay"},
    {"Employee and Family", "Employee_Family", "EFCost", "EFFTPay", "EFPTPay"},
};

struct SamplePlan
{
    qint64 id = 0;
    QString type;
    QString name;
    int probationDays = 0;
    bool ftHourly = false;
    bool ftSalaried = false;
    bool ptHourly = false;
    bool ptSalaried = false;
    std::array<bool, coverageCount> offered{};
    std::array<double, coverageCount> cost{};
    std::array<double, coverageCount> ftShare{};
    std::array<double, coverageCount> ptShare{};
};

struct SampleTraining
{
    QString group;
    QString name;
    double hours = 0;
    double employeePay = 0;
    double employerPay = 0;
    int renewMonths = 0;
};

struct SampleProperty
{
    QString id;
    QString description;
    int location = 0; // index into SampleCompany::locations
    QString fullName; // "100 - Laptop [Main Location]"
};

// The leave types of the balances, in the order of the Tallies columns.
constexpr int leaveTypeCount = 4;

struct SampleLeaveColumns
{
    const char *type; // the LeaveType text
    const char *begin;
    const char *carryOver;
    const char *earn;
    const char *use;
    const char *current;
    const char *max;
};

constexpr SampleLeaveColumns leaveColumns[leaveTypeCount] = {
    {"Vacation", "BeginVacation", "VacationCarryOver", "EarnVacation", "UseVacation", "CurVacation",
     "MaxVacation"},
    {"Sick", "BeginSick", "SickCarryOver", "EarnSick", "UseSick", "CurSick", "MaxSick"},
    {"Personal", "BeginPersonal", "PersonalCarryOver", "EarnPersonal", "UsePersonal", "CurPersonal",
     "MaxPersonal"},
    {"Other", "BeginOther", "OtherCarryOver", "EarnOther", "UseOther", "CurOther", "MaxOther"},
};

struct SampleLeaveRules
{
    std::array<double, leaveTypeCount> begin{};
    std::array<double, leaveTypeCount> earn{};
    std::array<double, leaveTypeCount> max{};
    bool ftHourly = false;
    bool ftSalaried = false;
    bool ptHourly = false;
    bool ptSalaried = false;
};

struct SampleCompany
{
    QList<SampleLocation> locations;
    QList<SamplePlan> plans;
    QList<SampleTraining> trainings;
    QList<SampleProperty> property;
    SampleLeaveRules leave;
};

} // namespace kodal::samples
