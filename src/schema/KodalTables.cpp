// Every table of a Kodal database, declared once. Column order is the table's column order; text sizes are
// the entry limits (or, for derived text, the longest value the program writes). Primary-key columns are made
// required here, except an AutoInc key, which the database fills in.

#include "schema/KodalSchema.h"
#include "schema/TableBuilders.h"

namespace kodal::schema {

using data::TableDef;

namespace {

using namespace build;

// Builds the Employee table from groups of columns appended in turn: identity, address and
// contact, dates and status, job and pay, compliance and derived names, then the user fields and
// two last columns. Column order is the table's column order, so adding a column inside a group,
// not only at the end, changes the table's shape. Per KodalSchema.h, that means raising
// currentVersion.
void addEmployee(QList<TableDef> &tables)
{
    // SSN comes first and is the only primary-key column named when the table is appended below,
    // so there is at most one Employee row per SSN.
    Columns columns{ssn()};
    columns += {text("LastName", 32), text("FirstName", 15), text("Nickname", 15), text("EmployeeID", 10),
                text("Init", 1)};
    // CityStateZip is derived from three 32-character parts and their separators.
    columns += {text("Addr1", 32),         text("Addr2", 32),        text("City", 32),
                text("State", 32),         text("Country", 32),      text("PostalCode", 32),
                text("CityStateZip", 99),  text("HomePhone", 20),    text("HomePhExt", 8),
                text("BusinessPhone", 20), text("BusinessPhExt", 8), text("FaxNo", 20),
                text("MobilePhone", 20),   text("Pager", 20),        text("EmailAddr1", 100),
                text("EmailAddr2", 100)};
    columns += {
        date("DOB"),           integer("BirthMonth"),  text("Gender", 6),           text("MaritalStatus", 12),
        text("Exemptions", 3), date("HireDate"),       integer("HireMonth"),        date("ConfirmationDate"),
        date("SeniorityDate"), date("StartLeaveDate"), text("CurrentStatus", 20),   text("EmployeeType", 32),
        date("LeaveDate"),     text("LeaveType", 32),  date("LeaveExpectedReturn"), date("LeaveActualReturn"),
        date("TermDate"),      text("TermType", 32),   text("TermReason", 32),      memo("StatusMemo")};
    // PayType is entered as "Hourly" but the calculated-fields pass writes "Salaried".
    columns += {text("Department", 32), text("Location", 32),  text("Supervisor", 32), text("JobTitle", 32),
                money("PayRate"),       text("PayType", 8),    text("PayPeriod", 32),  date("LastReview"),
                date("NextReview"),     date("LastPayReview"), date("NextPayReview")};
    // FirstLastName and LastFirstName hold first name, initial and last name with their separators.
    columns += {text("Citizenship", 32), text("EthnicOrigin", 32),  text("EEOClass", 32),
                date("VerifiedI9"),      date("ReverifyI9"),        text("VisaType", 32),
                date("VisaExp"),         text("FirstLastName", 51), text("LastFirstName", 52)};
    // userFields is called with other arguments in the tables below: (4, 40, 1) in most history
    // tables, (2, 40) for PropertyDetails, (4, 32, 1) for Benefits. Changing them changes the
    // table's shape like any other column change.
    columns += userFields(6, 40, 2);
    // These follow the user fields, so they are the table's last two columns.
    columns += {text("ImagePath", 255), money("PayIncentive")};
    // The list sorts by name; the editor and the filters look employees up by ID and department. The
    // filters ignore case, which the department's own index (in the order the list sorts by) cannot serve.
    tables.append(table("Employee", columns, {"SSN"},
                        {index("LastFirstName", {"LastFirstName"}), index("EmployeeID", {"EmployeeID"}),
                         index("Department", {"Department"}),
                         index("DepartmentAnyCase", {"Department COLLATE NOCASE"})}));
}

// History tables: the first row of an employee in index order is the latest one, which the employee row
// mirrors.
void addHistoryDetails(QList<TableDef> &tables)
{
    // No primary-key columns are passed, unlike Employee. The history index sorts an employee's
    // rows by ChangeDate, then ChangeTime, newest first. The closing Date column is passed "Change
    // Date", the same words readable() makes of ChangeDate, and the report dictionary has to tell
    // the two apart.
    tables.append(table(
        "Organization",
        Columns{ssn(), date("ChangeDate"), time("ChangeTime"), text("JobTitle", 32), text("Department", 32),
                text("EEOClass", 32), text("Location", 32), text("Supervisor", 32), memo("Comments")} +
            userFields(4, 40, 1) + Columns{date("Date", "Change Date")},
        {}, {historyIndex("ByChangeDate", {"SSN", "ChangeDate DESC", "ChangeTime DESC"}), ssnIndex()}));
    // Same pattern as Organization: the date and time of the change, newest first within an SSN.
    // NextPayReview is passed "Next Change", so the report designer shows that text rather than a
    // name made from the column.
    tables.append(
        table("Wages",
              Columns{ssn(), date("WageChangeDate"), time("WageChangeTime"), text("AdjReason", 32),
                      money("PayRate"), text("PayType", 8), text("PayPeriod", 32), money("PayIncentive"),
                      text("Supervisor", 32), date("NextPayReview", "Next Change"), memo("Comments")} +
                  userFields(4, 40, 1),
              {},
              {historyIndex("ByWageChangeDate", {"SSN", "WageChangeDate DESC", "WageChangeTime DESC"}),
               ssnIndex()}));
    // Sorted by receive date alone, since there is no time column. Supervisor is shown in reports
    // as "Authorized By", the text passed with it.
    tables.append(table("Incentives",
                        {ssn(), date("ReceiveDate"), money("Amount"), text("Description", 32),
                         text("Supervisor", 32, "Authorized By"), memo("Comments")},
                        {}, {index("ByReceiveDate", {"SSN", "ReceiveDate DESC"}), ssnIndex()}));
    // Two pairs of columns read alike here. ReviewDate and Date (passed "Review Date") both give
    // "Review Date". EmpCopy and Signature (labelled "Emp Copy", which words() expands) both give
    // "Employee Copy". In each pair the dictionary names the later column by its bare column name.
    tables.append(table("Reviews",
                        Columns{ssn(), date("ReviewDate"), text("ReviewType", 32), text("Supervisor", 32),
                                date("NextReview"), logical("EmpCopy"), memo("Comments")} +
                            userFields(4, 40, 1) +
                            Columns{date("Date", "Review Date"), labelled(logical("Signature"), "Emp Copy")},
                        {}, {historyIndex("ByReviewDate", {"SSN", "ReviewDate DESC"}), ssnIndex()}));
    // ReferenceDate is passed "Ref Date". Ref is not among the abbreviations the dictionary
    // expands, so reports show "Ref Date".
    tables.append(table("Reporting",
                        Columns{ssn(), date("ReportDate"), date("ReferenceDate", "Ref Date"),
                                text("ReportType", 32), text("Reference", 32), text("ReportDescription", 32),
                                text("ActionTaken", 32), text("Supervisor", 32), memo("Comments")} +
                            userFields(4, 40, 1),
                        {}, {index("ByReportDate", {"SSN", "ReportDate DESC"}), ssnIndex()}));
}

// Per-employee detail tables with no primary key. Each has an SSN index. All but Licenses also
// have an index ordering an employee's rows, by contact name or by a date, newest first.
void addPersonalDetails(QList<TableDef> &tables)
{
    tables.append(
        table("Contacts",
              {ssn(), text("ContactName", 32), text("Relationship", 32), text("HomePhone", 20),
               text("HomePhExt", 8), text("BusinessPhone", 20), text("BusinessPhExt", 8), text("FaxNo", 20),
               text("MobilePhone", 20), text("Pager", 20), text("EmailAddr1", 100)},
              {}, {index("ByContactName", {"SSN", "ContactName"}), ssnIndex()}));
    tables.append(table("Education",
                        {ssn(), text("DegreeType", 32), text("CourseName", 32), text("InstitutionName", 32),
                         date("GraduationDate", "Graduated"), memo("Comments")},
                        {}, {index("ByGraduationDate", {"SSN", "GraduationDate DESC"}), ssnIndex()}));
    // Only the SSN index: an employee's licences have no declared order.
    tables.append(table("Licenses",
                        {ssn(), date("IssueDate"), date("RenewalDate"), text("LicenseID", 50),
                         text("LicenseDescription", 32), memo("Comments")},
                        {}, {ssnIndex()}));
    // GroupName and TrainingName have the same 32-character size as the two key columns of
    // Training, declared in addCompanyLists.
    tables.append(table("TrainingDetails",
                        {ssn(), date("CompletionDate"), text("GroupName", 32), text("TrainingName", 32),
                         number("NumHours"), text("Proficiency", 32), money("EmployerPay"),
                         money("EmployeePay"), date("RenewalDate"), memo("Comments")},
                        {}, {index("ByCompletionDate", {"SSN", "CompletionDate DESC"}), ssnIndex()}));
}

// The leave taken per employee, the per-employee leave balances and the company property assigned
// to employees.
void addLeaveAndPropertyDetails(QList<TableDef> &tables)
{
    tables.append(
        table("LeaveDetails",
              {ssn(), date("LeaveDate", "Begin Date"), date("ReturnDate", "End Date"), text("LeaveType", 20),
               text("LeaveDescription", 32), number("Amount"), logical("Excused"), memo("Comments")},
              {}, {index("ByLeaveDate", {"SSN", "LeaveDate DESC"}), ssnIndex()}));

    // Tallies gets one number column per leave type and figure, with the type varying slowest. 4
    // types times 6 patterns give 24 columns after SSN: BeginVacation, VacationCarryOver,
    // EarnVacation, UseVacation, CurVacation, MaxVacation, then the same six for Sick, and so on.
    Columns tallies{ssn()};
    for (const char *type : {"Vacation", "Sick", "Personal", "Other"}) {
        // %1 is replaced by the type name, so "%1CarryOver" with "Sick" gives SickCarryOver. The
        // report dictionary later reads UseSick as "Used Sick" and CurSick as "Current Sick".
        for (const char *pattern : {"Begin%1", "%1CarryOver", "Earn%1", "Use%1", "Cur%1", "Max%1"})
            tallies.append(number(QString::fromLatin1(pattern).arg(QLatin1String(type))));
    }
    // Keyed by SSN, so an employee has at most one row of balances.
    tables.append(table("Tallies", tallies, {"SSN"}));

    // No key: an item returned may be assigned to the same employee again, so rows are told apart by row id.
    tables.append(table("PropertyDetails",
                        Columns{ssn(), text("FullName", 90), text("PropertyID", 20),
                                text("PropertyDescription", 80), text("Location", 32), date("Assigned"),
                                smallInt("Qty"), date("Returned"), smallInt("QtyRet"), memo("Comments")} +
                            userFields(2, 40),
                        {}, {ssnIndex()}));
}

// Enrolments and COBRA payments both identify a plan by the same three columns, built once in plan
// so both tables declare them identically.
void addBenefitDetails(QList<TableDef> &tables)
{
    const Columns plan{integer("PlanID"), text("PlanType", 32), text("PlanName", 32)};
    // The key is SSN plus the three plan columns, so an employee has at most one enrolment row per
    // plan identity.
    tables.append(table("BenefitDetails",
                        Columns{ssn()} + plan +
                            Columns{date("Effective"), date("Eligible"), text("CoverageType", 32),
                                    money("Premium"), date("Waived"), logical("COBRA"),
                                    date("Cobra_BeginDate"), date("Cobra_EndDate"), memo("Comments")} +
                            userFields(4, 40, 1),
                        {"SSN", "PlanID", "PlanType", "PlanName"}, {ssnIndex()}));
    // No key: payments are only indexed, by employee, plan and payment date, newest first.
    tables.append(
        table("CobraPayments",
              Columns{ssn()} + plan +
                  Columns{date("Payment_Date"), money("Payment_Received"), text("Payment_Method", 20),
                          text("Receipt_No", 20), text("Coverage_Type", 32), text("Plan_Name", 32)},
              {},
              {index("ByPaymentDate", {"SSN", "PlanID", "PlanType", "PlanName", "Payment_Date DESC"}),
               ssnIndex()}));
}

// The address, phone and mail columns of a plan provider or a location; the derived CityStateZip holds three
// 32-character parts and their separators.
Columns addressAndPhones(bool withCountry, int cityStateZipSize = 0)
{
    // Country goes between State and PostalCode only when withCountry is set. CityStateZip goes
    // after PostalCode only for a positive size; the default of 0 leaves it out. Benefits passes
    // (false) and gets neither; Locations passes (true, 99) and gets both.
    Columns result{text("Addr1", 32), text("Addr2", 32), text("City", 32), text("State", 32)};
    if (withCountry)
        result.append(text("Country", 32));
    result.append(text("PostalCode", 32));
    if (cityStateZipSize > 0)
        result.append(text("CityStateZip", cityStateZipSize));
    result += {text("Phone1", 20),   text("Phone2", 20),      text("Phone1Ext", 8),
               text("Phone2Ext", 8), text("FaxNo", 20),       text("MobilePhone", 20),
               text("Pager", 20),    text("EmailAddr1", 100), text("EmailAddr2", 100)};
    return result;
}

// Which employees a plan or the leave rules cover: the two lists and the four flags derived from them.
Columns eligibility()
{
    // Both Benefits and LeaveRules append these six columns, so a change here changes the shape of
    // both tables.
    return Columns{text("FTEligibleTypes", 20), text("PTEligibleTypes", 20)} + // "Hourly and Salaried"
           makeColumns(logical, {"FTHourly", "FTSalaried", "PTHourly", "PTSalaried"});
}

void addBenefitsAndLocations(QList<TableDef> &tables)
{
    // PlanID is an AutoInc key that the database fills in. The report dictionary joins Benefits to
    // BenefitDetails and EligibleList on it.
    tables.append(
        table("Benefits",
              Columns{autoInc("PlanID"), text("PlanType", 32), text("PlanName", 32),
                      text("PlanDescription", 32), text("Provider", 32), text("Contact", 32)} +
                  addressAndPhones(false) + Columns{date("Expiration"), smallInt("ProbationPeriod")} +
                  eligibility() +
                  makeColumns(logical,
                              {"Employee_Only", "Employee_Spouse", "Employee_Children", "Employee_Family"}) +
                  makeColumns(money, {"EOCost", "ESCost", "ECCost", "EFCost", "EOFTPay", "ESFTPay", "ECFTPay",
                                      "EFFTPay", "EOPTPay", "ESPTPay", "ECPTPay", "EFPTPay"}) +
                  Columns{text("Plan_CostPeriod", 16), memo("Comments")} + userFields(4, 32, 1),
              {"PlanID"}, {uniqueIndex("ByPlanID", {"PlanID"})}));

    // No primary key: a renamed location is a plain update of the row, the unique index keeps names apart.
    Columns locations{text("LocationID", 12), required(text("LocationName", 32)), text("ContactName", 32)};
    // Unlike a plan provider's address, a location has a Country and a 99-character CityStateZip.
    locations += addressAndPhones(true, 99);
    // LocationName is required and kept unique through ByLocationName; LocationID has no
    // constraint.
    tables.append(table("Locations", locations, {}, {uniqueIndex("ByLocationName", {"LocationName"})}));
}

// Company-wide lists. In Property, ByPropertyID is unique over PropertyID and Location together,
// so one ID can appear once per location.
void addCompanyLists(QList<TableDef> &tables)
{
    // FullName is "ID - description [location]": 20 + 3 + 32 + 2 + 32 + 1 characters.
    tables.append(table(
        "Property",
        Columns{required(text("PropertyID", 20)), text("PropertyDescription", 32), text("Location", 32),
                text("FullName", 90), memo("Comments")} +
            userFields(2, 32),
        {}, {index("ByFullName", {"FullName"}), uniqueIndex("ByPropertyID", {"PropertyID", "Location"})}));
    // Keyed by group and course name together, so the same course name may appear in two groups.
    tables.append(table("Training",
                        {text("GroupName", 32), text("TrainingName", 32), number("RequiredHours"),
                         money("TrainingCost"), money("EmployeePay"), money("EmployerPay"),
                         integer("RenewPeriod"), text("RenewDescription", 24), memo("Comments")},
                        {"GroupName", "TrainingName"}));
    // The company's one set of leave rules: the windows edit the row the database is created with.
    TableDef leaveRules = table("LeaveRules", leaveFigures("Begin%1") + leaveFigures("Earn%1") +
                                                  leaveFigures("Max%1") + eligibility());
    // This flag is behind the schema version 2 rule that LeaveRules holds exactly one row. It must
    // be set before append copies the definition into the list.
    leaveRules.singleRow = true;
    tables.append(leaveRules);
    // Keyed by link and name, so a name is listed once per link.
    tables.append(table("Lookups", {text("ItemLink", 40), text("ItemName", 32)}, {"ItemLink", "ItemName"}));
    // Keyed by SSN and PlanID, so there is at most one eligibility row per employee and plan.
    tables.append(table("EligibleList",
                        {text("EmployeeName", 50), ssn(), integer("PlanID"), text("PlanType", 32),
                         text("PlanName", 32), date("HireDate"), date("Eligible"), text("CurrentStatus", 12)},
                        {"SSN", "PlanID"}));
}

// The applicant's own row: keyed by SSN like Employee, with the same name and contact sizes but no
// derived CityStateZip. Its index orders applicants by application date, newest first.
void addApplicant(QList<TableDef> &tables)
{
    Columns columns{ssn()};
    columns += {date("ApplyDate"),          text("HireStatus", 10),  text("LastName", 32),
                text("FirstName", 15),      text("Init", 1),         date("DOB"),
                text("Gender", 6),          text("Citizenship", 32), text("EthnicOrigin", 32),
                text("MilitaryStatus", 32), logical("Disabled"),     logical("RefusedDrugTest"),
                logical("SignatureOnFile"), text("Position1", 32),   text("Position2", 32)};
    columns += {text("Addr1", 32),         text("Addr2", 32),        text("City", 32),
                text("State", 32),         text("Country", 32),      text("PostalCode", 32),
                text("Phone1", 20),        text("Phone1Ext", 8),     text("Phone2", 20),
                text("Phone2Ext", 8),      text("FaxNo", 20),        text("MobilePhone", 20),
                text("Pager", 20),         text("EmailAddr1", 100),  text("EmailAddr2", 100),
                text("FirstLastName", 51), text("LastFirstName", 52)};
    tables.append(table("ApplicantsPerInfo", columns, {"SSN"}, {index("ByApplyDate", {"ApplyDate DESC"})}));
}

void addApplicantDetails(QList<TableDef> &tables)
{
    // Keyed by SSN and employer name, so an applicant has one experience row per employer name.
    tables.append(
        table("ApplicantsExperience",
              {ssn(), text("EmployerName", 32), text("BusinessType", 32), text("EmployerAddr1", 50),
               text("EmployerAddr2", 32), text("Supervisor", 32), text("SupervisorTitle", 32),
               text("Phone1", 20), text("Phone1Ext", 8), logical("OKtoContact"), text("JobTitle", 32),
               date("BeginDate"), date("EndDate"), text("YearsExperience", 16), text("ActiveStatus", 32),
               money("PayRate"), text("PayType", 32), text("PayIncentive", 32), text("InactiveStatus", 32)},
              {"SSN", "EmployerName"}));
    // Not keyed beyond the SSN: two courses of the same degree type are both legitimate.
    tables.append(table("ApplicantsEducation",
                        {ssn(), text("DegreeType", 32), text("CourseName", 32), text("InstitutionName", 32),
                         date("GraduationDate"), memo("Comments")},
                        {}, {ssnIndex()}));
    // Keyed by SSN alone, so an applicant has one row of job interests covering two positions.
    tables.append(table("ApplicantsJobInterest",
                        Columns{ssn(), text("Position1", 32), text("Position1Status", 24)} +
                            makeColumns(money, {"Salary1Expected", "Salary1RangeFrom", "Salary1RangeTo"}) +
                            Columns{text("Position2", 32), text("Position2Status", 24)} +
                            makeColumns(money, {"Salary2Expected", "Salary2RangeFrom", "Salary2RangeTo"}) +
                            Columns{text("Available", 20), date("AvailableDate"), memo("AvailabilityNotes"),
                                    memo("ConvictedNotes"), text("ReferredBy", 32)},
                        {"SSN"}));
    tables.append(table("ApplicantsReferences",
                        {ssn(), text("ReferenceName", 50), text("ReferencePos", 32),
                         text("BusinessPhone", 20), text("BusPhExt", 8), text("HomePhone", 20),
                         text("HomePhExt", 8), logical("ReferenceVerified")},
                        {}, {ssnIndex()}));
    // Keyed by SSN and interview date, so an applicant has one note row per interview date.
    tables.append(table(
        "ApplicantsNotes",
        {ssn(), date("InterviewDate"), text("Supervisor", 32), text("InterviewGrade", 32), memo("Comments")},
        {"SSN", "InterviewDate"}));
    tables.append(table("ApplicantsTraining",
                        {ssn(), date("CompletionDate"), text("TrainingDescription", 32),
                         text("Proficiency", 32), number("NumHours"), memo("Comments")},
                        {}, {ssnIndex()}));
}

// The report explorer's folders and templates, and the data dictionary of the report designer.
void addReports(QList<TableDef> &tables)
{
    // FolderId is an AutoInc key the database fills in.
    tables.append(
        table("rbFolder", {autoInc("FolderId"), text("Name", 60), integer("ParentId")}, {"FolderId"}));
    // ItemId is filled in by the database. Each item keeps its template as a blob alongside its
    // Size, ItemType and the Modified and Deleted times.
    tables.append(table("rbItem",
                        {autoInc("ItemId"), integer("FolderId"), text("Name", 60), integer("Size"),
                         integer("ItemType"), dateTime("Modified"), dateTime("Deleted"), blob("Template")},
                        {"ItemId"}));
    // writeReportDictionary fills this table and the next two in a new database; rbTable has one
    // row per table, keyed by catalog name.
    tables.append(table("rbTable", {text("TableName", 30), text("TableAlias", 30)}, {"TableName"}));
    // Keyed by table and field, so writing a column twice for one table fails. The flag columns
    // hold "T" or "F".
    tables.append(table("rbField",
                        {text("TableName", 30), text("FieldName", 30), text("FieldAlias", 40),
                         text("Selectable", 1), text("Searchable", 1), text("Sortable", 1),
                         text("DataType", 20), text("AutoSearch", 1), text("Mandatory", 1)},
                        {"TableName", "FieldName"}));
    // Keyed by the table pair, so there is at most one join per ordered pair. The field columns
    // hold 20 characters.
    tables.append(table("rbJoin",
                        {text("TableName1", 30), text("TableName2", 30), text("JoinType", 30),
                         text("FieldNames1", 20), text("FieldNames2", 20), text("Operators", 10)},
                        {"TableName1", "TableName2"}));
}

// Users and their per-application information and rights: none of them is ever read by a report.
void addSecurity(QList<TableDef> &tables)
{
    // first marks where this function's tables start, so the loop below flags only the three
    // security tables and none appended by earlier calls.
    const qsizetype first = tables.size();
    // The key is the AutoInc USER_ID; USERCS_NAME is required and kept unique through ByName.
    tables.append(table("Ucs_users",
                        {autoInc("USER_ID"), required(text("USERCS_NAME", 31)),
                         text("PASSWORD_HASH", 128), // an argon2id hash string
                         logical("IS_ADMIN"), logical("IS_BUILTIN")},
                        {"USER_ID"}, {uniqueIndex("ByName", {"USERCS_NAME"})}));
    tables.append(table("Ucs_userinfo", {text("APP_KEY", 40), integer("USER_ID"), memo("ADDITIONAL_INFO")},
                        {"APP_KEY", "USER_ID"}));
    // Keyed by user, application and component, so each component has one state per user and
    // application.
    tables.append(
        table("Ucs_rights",
              {integer("USER_ID"), text("APP_KEY", 40), text("COMPONENT", 64), smallInt("RIGHT_STATE")},
              {"USER_ID", "APP_KEY", "COMPONENT"}));
    for (qsizetype i = first; i < tables.size(); ++i)
        tables[i].holdsCredentials = true;
}

} // namespace

// Appends the groups in creation order. The report dictionary looks tables up by name, so
// reordering these calls does not change what it writes.
QList<TableDef> tables()
{
    QList<TableDef> result;
    addEmployee(result);
    addHistoryDetails(result);
    addPersonalDetails(result);
    addLeaveAndPropertyDetails(result);
    addBenefitDetails(result);
    addBenefitsAndLocations(result);
    addCompanyLists(result);
    addApplicant(result);
    addApplicantDetails(result);
    addReports(result);
    addSecurity(result);
    return result;
}

} // namespace kodal::schema
