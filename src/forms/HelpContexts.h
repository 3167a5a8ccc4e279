#pragma once

// The context numbers the windows open the help file "Help/Kodal.Hlp" at, all in one place: the help
// project (help/kodal/kodal.qhp) maps each to its page, and a test opens every number used in the sources.
// Several windows share a number; the help then picks the page of the asking window by its objectName.
namespace kodal::forms::help {

inline constexpr int Contents = 0;
inline constexpr int MainWindow = 2030;
inline constexpr int NewEmployeeWizard = 1010;

// The employee record editor's main tabs.
inline constexpr int Assessments = 1058;
inline constexpr int EeocData = 1087;
inline constexpr int EmployeeData = 2000;
inline constexpr int KnowledgeBase = 2065;
inline constexpr int LeaveTallies = 2076;
inline constexpr int PropertyAssignments = 3035;

// Company set-up: one number per page, shared by the page's editor and wizard.
inline constexpr int BenefitPlans = 1066;
inline constexpr int Locations = 2077;
inline constexpr int CompanyProperty = 3030;
inline constexpr int TrainingTypes = 4000;
inline constexpr int NewLocationWizard = 2076;
inline constexpr int NewTrainingWizard = 2076;
inline constexpr int TrainingEditor = 3030;
inline constexpr int ListsMaintenance = 3030;

inline constexpr int LeaveSettings = 2075;
inline constexpr int ResetLeave = 1060;
inline constexpr int Benefits = 1065;
inline constexpr int Applicants = 1057;
inline constexpr int Export = 2011;
inline constexpr int Filter = 2020;
inline constexpr int ReportExplorer = 3030;

} // namespace kodal::forms::help
