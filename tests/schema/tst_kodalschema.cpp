#include "ScratchDatabase.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/Table.h"
#include "schema/KodalSchema.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

using namespace kodal::data;
using kodal::schema::catalog;
using kodal::test::ScratchDatabase;
using kodal::test::TestEnvironment;

namespace {

// Gives a value that the column's type accepts. n lets callers make rows differ: integer-like
// types return n itself, and text returns "x" plus n. Dates, times and the two decimal types
// return the same value for every n.
QVariant sampleValue(FieldType type, int n)
{
    switch (type) {
    case FieldType::Date:
        return QStringLiteral("2001-02-14");
    case FieldType::Time:
        return QStringLiteral("09:30:00");
    case FieldType::DateTime:
        return QStringLiteral("2001-02-14 09:30:00");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return n;
    case FieldType::Float:
    case FieldType::Currency:
        return 1.5;
    // Every type not listed above, text included, lands here: n = 2 gives "x2". This keeps a text
    // key such as a unique user name distinct between rows that are inserted with different n.
    default:
        return QStringLiteral("x%1").arg(n);
    }
}

// An INSERT of the table's required columns with sample values; `nullColumn` gets NULL instead.
QSqlError insertRequired(QSqlDatabase &db, const TableDef &table, const QString &nullColumn = {}, int n = 1)
{
    // Names and values are collected in step, so the i-th placeholder binds the value of the i-th
    // quoted name.
    QStringList names;
    QVariantList values;
    for (const ColumnDef &c : table.columns) {
        // A column that is neither required nor the one to be nulled is left out of the statement,
        // so it takes whatever default the table declares.
        if (!c.required && c.name != nullColumn)
            continue;
        names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
        // An invalid QVariant binds as SQL NULL. Only the named column gets it, while every other
        // listed column gets a sample value.
        values.append(c.name == nullColumn ? QVariant() : sampleValue(c.type, n));
    }
    // One "?" per listed column, for example "?, ?, ?" for three names.
    const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", "));
    QSqlQuery query(db);
    // When no column is required and none is nulled, the list is empty. An empty column list is
    // not valid in SQLite's INSERT, so the statement falls back to DEFAULT VALUES.
    query.prepare(names.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table.name)
                                  : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                        .arg(table.name, names.join(QLatin1String(", ")), placeholders));
    // Values are bound by position in the order they were appended, which matches the order of
    // names.
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    // The result of exec is not looked at here. Callers read the returned error instead: isValid()
    // means the row was refused, and empty text means it was taken.
    query.exec();
    return query.lastError();
}

// Builds an ORDER BY list in the index's own field order. For example, SSN ascending, ChangeDate
// descending and ChangeTime descending give "SSN", "ChangeDate" DESC, "ChangeTime" DESC. Ascending
// fields get no keyword because ASC is SQL's default.
QString orderBy(const IndexDef &index)
{
    QStringList fields;
    for (const IndexField &field : index.fields)
        fields.append(QLatin1Char('"') + field.name +
                      (field.descending ? QLatin1String("\" DESC") : QLatin1String("\"")));
    return fields.join(QLatin1String(", "));
}

// Turns a new file into one as schema 1 made it: no single-row guard on the leave rules, no row in them, and
// keys that compare an empty part as SQLite does (every NULL a value of its own).
void makeVersion1(ScratchDatabase &t)
{
    // The current schema is built first and then taken apart, so the result differs from a new
    // file only in what the list below undoes.
    QCOMPARE(t.ensureSchema(catalog()), QString());
    // The trigger is dropped before the DELETE runs, because leaveRulesHoldOneRow shows that a
    // DELETE is refused while the guard is in place. The Property key is recreated on the bare
    // columns, so two NULL locations no longer collide. The version is written last, so the next
    // ensureSchema sees 1. A failed QCOMPARE here only leaves this helper, which is why callers
    // check QTest::currentTestFailed afterwards.
    for (const QString &sql :
         {QStringLiteral("DROP TRIGGER \"LeaveRules_KeepRow\""),
          QStringLiteral("DROP INDEX \"LeaveRules_OneRow\""), QStringLiteral("DELETE FROM \"LeaveRules\""),
          QStringLiteral("DROP INDEX \"Property_ByPropertyID\""),
          QStringLiteral("CREATE UNIQUE INDEX \"Property_ByPropertyID\" ON \"Property\" (\"PropertyID\" ASC, "
                         "\"Location\" ASC)"),
          QStringLiteral("UPDATE \"SchemaInfo\" SET \"VALUE\" = '1'")})
        QCOMPARE(t.exec(sql), QString());
}

} // namespace

// Kodal's own tables: the shape of a new file, its keys, and the step from schema 1.
class tst_KodalSchema : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test. A slot ending in _data fills a table of rows, and
    // the slot of the same name without it then runs once per row, reading the row through QFETCH
    // or QTEST.
    void fileHoldsTheExpectedTables();
    void ssnCarryingTables();
    void credentialTables();
    void tablesHaveTheExpectedColumns_data();
    void tablesHaveTheExpectedColumns();
    void keysTakeAnEmptyPartAsOneValue_data();
    void keysTakeAnEmptyPartAsOneValue();
    void leaveRulesHoldOneRow();
    void upgradeFromVersion1_data();
    void upgradeFromVersion1();
    void upgradeFromVersion2FillsAnEmptyDictionary_data();
    void upgradeFromVersion2FillsAnEmptyDictionary();
    void upgradeFromVersion3IndexesTheDepartmentWithoutCase();
    void upgradedFileMatchesANewOne_data();
    void upgradedFileMatchesANewOne();
    void latestRowComesFirst_data();
    void latestRowComesFirst();
    void requiredColumnsRefuseNull_data();
    void requiredColumnsRefuseNull();
    void autoIncKeysAreNotReused_data();
    void autoIncKeysAreNotReused();
    void longestWrittenValuesReadBack_data();
    void longestWrittenValuesReadBack();
};

// The tables a new file holds, written out here rather than taken from the catalog, so that a change of the
// catalog shows as a change of the file.
void tst_KodalSchema::fileHoldsTheExpectedTables()
{
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    // After a successful ensureSchema, the version recorded in the file must equal the program's
    // current one.
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), kodal::schema::currentVersion);
    // The names are in binary order, so uppercase comes before lowercase and the rb tables follow
    // "Wages". userTables() has to return them in this same order for the comparison to hold.
    const QStringList expected{"ApplicantsEducation",
                               "ApplicantsExperience",
                               "ApplicantsJobInterest",
                               "ApplicantsNotes",
                               "ApplicantsPerInfo",
                               "ApplicantsReferences",
                               "ApplicantsTraining",
                               "BenefitDetails",
                               "Benefits",
                               "CobraPayments",
                               "Contacts",
                               "Education",
                               "EligibleList",
                               "Employee",
                               "Incentives",
                               "LeaveDetails",
                               "LeaveRules",
                               "Licenses",
                               "Locations",
                               "Lookups",
                               "Organization",
                               "Property",
                               "PropertyDetails",
                               "Reporting",
                               "Reviews",
                               "SchemaInfo",
                               "Tallies",
                               "Training",
                               "TrainingDetails",
                               "Ucs_rights",
                               "Ucs_userinfo",
                               "Ucs_users",
                               "Wages",
                               "rbField",
                               "rbFolder",
                               "rbItem",
                               "rbJoin",
                               "rbTable"};
    // Adding, dropping or renaming a table in the catalog makes this comparison fail until the
    // list above is updated by hand.
    QCOMPARE(t.userTables(), expected);
}

// The tables no report reads: the security layer's users, their information and their rights, and no other.
void tst_KodalSchema::credentialTables()
{
    // Names are collected in the catalog's own order, so the expected list below follows tables()
    // rather than the alphabet.
    QStringList names;
    for (const TableDef &def : catalog().tables()) {
        if (def.holdsCredentials)
            names.append(def.name);
        // The lookup is given the upper-cased name, so holdsCredentials must match table names
        // regardless of case: "UCS_USERS" must answer as "Ucs_users" does. Every table is checked
        // this way, those without credentials included.
        QCOMPARE(catalog().holdsCredentials(def.name.toUpper()), def.holdsCredentials);
    }
    QCOMPARE(names, (QStringList{"Ucs_users", "Ucs_userinfo", "Ucs_rights"}));
}

// The tables an SSN change or an employee's deletion reaches: every one of a person's details, the
// applicant's, the benefit elections with their COBRA payments and the eligibility lists.
void tst_KodalSchema::ssnCarryingTables()
{
    QStringList names;
    // The column is asked for in lower case while the tables declare "SSN", so tablesCarrying has
    // to match column names regardless of case.
    for (const TableDef *def : catalog().tablesCarrying(u"ssn"))
        names.append(def->name);
    // Sorted because the order tablesCarrying returns is not what is being tested, only which
    // tables it returns.
    names.sort();
    const QStringList expected{"ApplicantsEducation",
                               "ApplicantsExperience",
                               "ApplicantsJobInterest",
                               "ApplicantsNotes",
                               "ApplicantsPerInfo",
                               "ApplicantsReferences",
                               "ApplicantsTraining",
                               "BenefitDetails",
                               "CobraPayments",
                               "Contacts",
                               "Education",
                               "EligibleList",
                               "Employee",
                               "Incentives",
                               "LeaveDetails",
                               "Licenses",
                               "Organization",
                               "PropertyDetails",
                               "Reporting",
                               "Reviews",
                               "Tallies",
                               "TrainingDetails",
                               "Wages"};
    QCOMPARE(names, expected);
    // A column no table has gives an empty list rather than an error.
    QVERIFY(catalog().tablesCarrying(u"NoSuchColumn").isEmpty());
}

void tst_KodalSchema::tablesHaveTheExpectedColumns_data()
{
    // Each column is written as "name TYPE" plus " NOT NULL" when the file forbids NULL and "
    // KEYn" for its 1-based place in the primary key. Columns are separated by ", " and given in
    // table order, for example "SSN TEXT NOT NULL KEY1".
    QTest::addColumn<QString>("columns"); // name, type, NOT NULL, position in the primary key
    // Each index is written as an optional "UNIQUE ", the name, and the field list exactly as the
    // CREATE statement has it. Indexes are separated by "; " and sorted by name. An empty string
    // means the file declares no index of its own.
    QTest::addColumn<QString>("indexes"); // as the file declares them, by name

    QTest::newRow("ApplicantsEducation")
        << QStringLiteral(
               "SSN TEXT, DegreeType TEXT, CourseName TEXT, InstitutionName TEXT, GraduationDate TEXT, "
               "Comments TEXT")
        << QStringLiteral("ApplicantsEducation_SSN (\"SSN\" ASC)");
    QTest::newRow("ApplicantsExperience")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, EmployerName TEXT NOT NULL KEY2, BusinessType TEXT, "
               "EmployerAddr1 TEXT, EmployerAddr2 TEXT, Supervisor TEXT, SupervisorTitle TEXT, "
               "Phone1 TEXT, Phone1Ext TEXT, OKtoContact INTEGER, JobTitle TEXT, BeginDate TEXT, "
               "EndDate TEXT, YearsExperience TEXT, ActiveStatus TEXT, PayRate REAL, PayType TEXT, "
               "PayIncentive TEXT, InactiveStatus TEXT")
        << QStringLiteral("");
    QTest::newRow("ApplicantsJobInterest")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, Position1 TEXT, Position1Status TEXT, Salary1Expected REAL, "
               "Salary1RangeFrom REAL, Salary1RangeTo REAL, Position2 TEXT, Position2Status TEXT, "
               "Salary2Expected REAL, Salary2RangeFrom REAL, Salary2RangeTo REAL, Available TEXT, "
               "AvailableDate TEXT, AvailabilityNotes TEXT, ConvictedNotes TEXT, ReferredBy TEXT")
        << QStringLiteral("");
    QTest::newRow("ApplicantsNotes")
        << QStringLiteral("SSN TEXT NOT NULL KEY1, InterviewDate TEXT NOT NULL KEY2, Supervisor TEXT, "
                          "InterviewGrade TEXT, Comments TEXT")
        << QStringLiteral("");
    QTest::newRow("ApplicantsPerInfo")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, ApplyDate TEXT, HireStatus TEXT, LastName TEXT, FirstName TEXT, "
               "Init TEXT, DOB TEXT, Gender TEXT, Citizenship TEXT, EthnicOrigin TEXT, "
               "MilitaryStatus TEXT, Disabled INTEGER, RefusedDrugTest INTEGER, "
               "SignatureOnFile INTEGER, Position1 TEXT, Position2 TEXT, Addr1 TEXT, Addr2 TEXT, "
               "City TEXT, State TEXT, Country TEXT, PostalCode TEXT, Phone1 TEXT, Phone1Ext TEXT, "
               "Phone2 TEXT, Phone2Ext TEXT, FaxNo TEXT, MobilePhone TEXT, Pager TEXT, EmailAddr1 TEXT, "
               "EmailAddr2 TEXT, FirstLastName TEXT, LastFirstName TEXT")
        << QStringLiteral("ApplicantsPerInfo_ByApplyDate (\"ApplyDate\" DESC)");
    QTest::newRow("ApplicantsReferences")
        << QStringLiteral(
               "SSN TEXT, ReferenceName TEXT, ReferencePos TEXT, BusinessPhone TEXT, BusPhExt TEXT, "
               "HomePhone TEXT, HomePhExt TEXT, ReferenceVerified INTEGER")
        << QStringLiteral("ApplicantsReferences_SSN (\"SSN\" ASC)");
    QTest::newRow("ApplicantsTraining")
        << QStringLiteral("SSN TEXT, CompletionDate TEXT, TrainingDescription TEXT, Proficiency TEXT, "
                          "NumHours REAL, Comments TEXT")
        << QStringLiteral("ApplicantsTraining_SSN (\"SSN\" ASC)");
    QTest::newRow("BenefitDetails")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, PlanID INTEGER NOT NULL KEY2, PlanType TEXT NOT NULL KEY3, "
               "PlanName TEXT NOT NULL KEY4, Effective TEXT, Eligible TEXT, CoverageType TEXT, "
               "Premium REAL, Waived TEXT, COBRA INTEGER, Cobra_BeginDate TEXT, Cobra_EndDate TEXT, "
               "Comments TEXT, UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, UserFld5 TEXT")
        << QStringLiteral("BenefitDetails_SSN (\"SSN\" ASC)");
    // PlanID is a key with no NOT NULL, the shape an AutoInc key takes here.
    // autoIncKeysAreNotReused relies on the table numbering it.
    QTest::newRow("Benefits")
        << QStringLiteral(
               "PlanID INTEGER KEY1, PlanType TEXT, PlanName TEXT, PlanDescription TEXT, Provider TEXT, "
               "Contact TEXT, Addr1 TEXT, Addr2 TEXT, City TEXT, State TEXT, PostalCode TEXT, "
               "Phone1 TEXT, Phone2 TEXT, Phone1Ext TEXT, Phone2Ext TEXT, FaxNo TEXT, MobilePhone TEXT, "
               "Pager TEXT, EmailAddr1 TEXT, EmailAddr2 TEXT, Expiration TEXT, ProbationPeriod INTEGER, "
               "FTEligibleTypes TEXT, PTEligibleTypes TEXT, FTHourly INTEGER, FTSalaried INTEGER, "
               "PTHourly INTEGER, PTSalaried INTEGER, Employee_Only INTEGER, Employee_Spouse INTEGER, "
               "Employee_Children INTEGER, Employee_Family INTEGER, EOCost REAL, ESCost REAL, "
               "ECCost REAL, EFCost REAL, EOFTPay REAL, ESFTPay REAL, ECFTPay REAL, EFFTPay REAL, "
               "EOPTPay REAL, ESPTPay REAL, ECPTPay REAL, EFPTPay REAL, Plan_CostPeriod TEXT, "
               "Comments TEXT, UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, UserFld5 TEXT")
        << QStringLiteral("UNIQUE Benefits_ByPlanID (\"PlanID\" ASC)");
    QTest::newRow("CobraPayments")
        << QStringLiteral("SSN TEXT, PlanID INTEGER, PlanType TEXT, PlanName TEXT, Payment_Date TEXT, "
                          "Payment_Received REAL, Payment_Method TEXT, Receipt_No TEXT, Coverage_Type TEXT, "
                          "Plan_Name TEXT")
        << QStringLiteral("CobraPayments_ByPaymentDate (\"SSN\" ASC, \"PlanID\" ASC, \"PlanType\" ASC, "
                          "\"PlanName\" ASC, \"Payment_Date\" DESC); "
                          "CobraPayments_SSN (\"SSN\" ASC)");
    QTest::newRow("Contacts")
        << QStringLiteral("SSN TEXT, ContactName TEXT, Relationship TEXT, HomePhone TEXT, HomePhExt TEXT, "
                          "BusinessPhone TEXT, BusinessPhExt TEXT, FaxNo TEXT, MobilePhone TEXT, Pager TEXT, "
                          "EmailAddr1 TEXT")
        << QStringLiteral("Contacts_ByContactName (\"SSN\" ASC, \"ContactName\" ASC); "
                          "Contacts_SSN (\"SSN\" ASC)");
    QTest::newRow("Education")
        << QStringLiteral(
               "SSN TEXT, DegreeType TEXT, CourseName TEXT, InstitutionName TEXT, GraduationDate TEXT, "
               "Comments TEXT")
        << QStringLiteral("Education_ByGraduationDate (\"SSN\" ASC, \"GraduationDate\" DESC); "
                          "Education_SSN (\"SSN\" ASC)");
    QTest::newRow("EligibleList")
        << QStringLiteral(
               "EmployeeName TEXT, SSN TEXT NOT NULL KEY1, PlanID INTEGER NOT NULL KEY2, PlanType TEXT, "
               "PlanName TEXT, HireDate TEXT, Eligible TEXT, CurrentStatus TEXT")
        << QStringLiteral("");
    QTest::newRow("Employee")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, LastName TEXT, FirstName TEXT, Nickname TEXT, EmployeeID TEXT, "
               "Init TEXT, Addr1 TEXT, Addr2 TEXT, City TEXT, State TEXT, Country TEXT, "
               "PostalCode TEXT, CityStateZip TEXT, HomePhone TEXT, HomePhExt TEXT, BusinessPhone TEXT, "
               "BusinessPhExt TEXT, FaxNo TEXT, MobilePhone TEXT, Pager TEXT, EmailAddr1 TEXT, "
               "EmailAddr2 TEXT, DOB TEXT, BirthMonth INTEGER, Gender TEXT, MaritalStatus TEXT, "
               "Exemptions TEXT, HireDate TEXT, HireMonth INTEGER, ConfirmationDate TEXT, "
               "SeniorityDate TEXT, StartLeaveDate TEXT, CurrentStatus TEXT, EmployeeType TEXT, "
               "LeaveDate TEXT, LeaveType TEXT, LeaveExpectedReturn TEXT, LeaveActualReturn TEXT, "
               "TermDate TEXT, TermType TEXT, TermReason TEXT, StatusMemo TEXT, Department TEXT, "
               "Location TEXT, Supervisor TEXT, JobTitle TEXT, PayRate REAL, PayType TEXT, "
               "PayPeriod TEXT, LastReview TEXT, NextReview TEXT, LastPayReview TEXT, "
               "NextPayReview TEXT, Citizenship TEXT, EthnicOrigin TEXT, EEOClass TEXT, "
               "VerifiedI9 TEXT, ReverifyI9 TEXT, VisaType TEXT, VisaExp TEXT, FirstLastName TEXT, "
               "LastFirstName TEXT, UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, "
               "UserFld5 TEXT, UserFld6 TEXT, UserFld7 TEXT, UserFld8 TEXT, ImagePath TEXT, "
               "PayIncentive REAL")
        << QStringLiteral("Employee_Department (\"Department\" ASC); "
                          "Employee_DepartmentAnyCase (\"Department\" COLLATE NOCASE ASC); "
                          "Employee_EmployeeID (\"EmployeeID\" ASC); "
                          "Employee_LastFirstName (\"LastFirstName\" ASC)");
    QTest::newRow("Incentives")
        << QStringLiteral("SSN TEXT, ReceiveDate TEXT, Amount REAL, Description TEXT, Supervisor TEXT, "
                          "Comments TEXT")
        << QStringLiteral("Incentives_ByReceiveDate (\"SSN\" ASC, \"ReceiveDate\" DESC); "
                          "Incentives_SSN (\"SSN\" ASC)");
    QTest::newRow("LeaveDetails")
        << QStringLiteral("SSN TEXT, LeaveDate TEXT, ReturnDate TEXT, LeaveType TEXT, LeaveDescription TEXT, "
                          "Amount REAL, Excused INTEGER, Comments TEXT")
        << QStringLiteral("LeaveDetails_ByLeaveDate (\"SSN\" ASC, \"LeaveDate\" DESC); "
                          "LeaveDetails_SSN (\"SSN\" ASC)");
    // The unique index over the constant expression (0) gives every row the same key, so at most
    // one row can exist in LeaveRules.
    QTest::newRow("LeaveRules")
        << QStringLiteral(
               "BeginVacation REAL, BeginSick REAL, BeginPersonal REAL, BeginOther REAL, "
               "EarnVacation REAL, EarnSick REAL, EarnPersonal REAL, EarnOther REAL, MaxVacation REAL, "
               "MaxSick REAL, MaxPersonal REAL, MaxOther REAL, FTEligibleTypes TEXT, "
               "PTEligibleTypes TEXT, FTHourly INTEGER, FTSalaried INTEGER, PTHourly INTEGER, "
               "PTSalaried INTEGER")
        << QStringLiteral("UNIQUE LeaveRules_OneRow ((0))");
    QTest::newRow("Licenses")
        << QStringLiteral(
               "SSN TEXT, IssueDate TEXT, RenewalDate TEXT, LicenseID TEXT, LicenseDescription TEXT, "
               "Comments TEXT")
        << QStringLiteral("Licenses_SSN (\"SSN\" ASC)");
    QTest::newRow("Locations")
        << QStringLiteral(
               "LocationID TEXT, LocationName TEXT NOT NULL, ContactName TEXT, Addr1 TEXT, Addr2 TEXT, "
               "City TEXT, State TEXT, Country TEXT, PostalCode TEXT, CityStateZip TEXT, Phone1 TEXT, "
               "Phone2 TEXT, Phone1Ext TEXT, Phone2Ext TEXT, FaxNo TEXT, MobilePhone TEXT, Pager TEXT, "
               "EmailAddr1 TEXT, EmailAddr2 TEXT")
        << QStringLiteral("UNIQUE Locations_ByLocationName (\"LocationName\" ASC)");
    QTest::newRow("Lookups") << QStringLiteral("ItemLink TEXT NOT NULL KEY1, ItemName TEXT NOT NULL KEY2")
                             << QStringLiteral("");
    QTest::newRow("Organization")
        << QStringLiteral("SSN TEXT, ChangeDate TEXT, ChangeTime TEXT, JobTitle TEXT, Department TEXT, "
                          "EEOClass TEXT, Location TEXT, Supervisor TEXT, Comments TEXT, UserFld1 TEXT, "
                          "UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, UserFld5 TEXT, Date TEXT")
        << QStringLiteral(
               "Organization_ByChangeDate (\"SSN\" ASC, \"ChangeDate\" DESC, \"ChangeTime\" DESC); "
               "Organization_SSN (\"SSN\" ASC)");
    // The unique key compares IFNULL(Location, ''), so a NULL location and an empty one count as
    // the same value for the same PropertyID.
    QTest::newRow("Property")
        << QStringLiteral("PropertyID TEXT NOT NULL, PropertyDescription TEXT, Location TEXT, FullName TEXT, "
                          "Comments TEXT, UserFld1 TEXT, UserFld2 TEXT")
        << QStringLiteral("Property_ByFullName (\"FullName\" ASC); "
                          "UNIQUE Property_ByPropertyID (\"PropertyID\" ASC, IFNULL(\"Location\", '') ASC)");
    QTest::newRow("PropertyDetails")
        << QStringLiteral(
               "SSN TEXT, FullName TEXT, PropertyID TEXT, PropertyDescription TEXT, Location TEXT, "
               "Assigned TEXT, Qty INTEGER, Returned TEXT, QtyRet INTEGER, Comments TEXT, "
               "UserFld1 TEXT, UserFld2 TEXT")
        << QStringLiteral("PropertyDetails_SSN (\"SSN\" ASC)");
    QTest::newRow("Reporting")
        << QStringLiteral("SSN TEXT, ReportDate TEXT, ReferenceDate TEXT, ReportType TEXT, Reference TEXT, "
                          "ReportDescription TEXT, ActionTaken TEXT, Supervisor TEXT, Comments TEXT, "
                          "UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, UserFld5 TEXT")
        << QStringLiteral("Reporting_ByReportDate (\"SSN\" ASC, \"ReportDate\" DESC); "
                          "Reporting_SSN (\"SSN\" ASC)");
    QTest::newRow("Reviews")
        << QStringLiteral("SSN TEXT, ReviewDate TEXT, ReviewType TEXT, Supervisor TEXT, NextReview TEXT, "
                          "EmpCopy INTEGER, Comments TEXT, UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, "
                          "UserFld4 TEXT, UserFld5 TEXT, Date TEXT, Signature INTEGER")
        << QStringLiteral("Reviews_ByReviewDate (\"SSN\" ASC, \"ReviewDate\" DESC); "
                          "Reviews_SSN (\"SSN\" ASC)");
    QTest::newRow("SchemaInfo") << QStringLiteral("NAME TEXT NOT NULL KEY1, VALUE TEXT")
                                << QStringLiteral("");
    QTest::newRow("Tallies")
        << QStringLiteral(
               "SSN TEXT NOT NULL KEY1, BeginVacation REAL, VacationCarryOver REAL, EarnVacation REAL, "
               "UseVacation REAL, CurVacation REAL, MaxVacation REAL, BeginSick REAL, "
               "SickCarryOver REAL, EarnSick REAL, UseSick REAL, CurSick REAL, MaxSick REAL, "
               "BeginPersonal REAL, PersonalCarryOver REAL, EarnPersonal REAL, UsePersonal REAL, "
               "CurPersonal REAL, MaxPersonal REAL, BeginOther REAL, OtherCarryOver REAL, "
               "EarnOther REAL, UseOther REAL, CurOther REAL, MaxOther REAL")
        << QStringLiteral("");
    QTest::newRow("Training")
        << QStringLiteral(
               "GroupName TEXT NOT NULL KEY1, TrainingName TEXT NOT NULL KEY2, RequiredHours REAL, "
               "TrainingCost REAL, EmployeePay REAL, EmployerPay REAL, RenewPeriod INTEGER, "
               "RenewDescription TEXT, Comments TEXT")
        << QStringLiteral("");
    QTest::newRow("TrainingDetails")
        << QStringLiteral(
               "SSN TEXT, CompletionDate TEXT, GroupName TEXT, TrainingName TEXT, NumHours REAL, "
               "Proficiency TEXT, EmployerPay REAL, EmployeePay REAL, RenewalDate TEXT, Comments TEXT")
        << QStringLiteral("TrainingDetails_ByCompletionDate (\"SSN\" ASC, \"CompletionDate\" DESC); "
                          "TrainingDetails_SSN (\"SSN\" ASC)");
    QTest::newRow("Ucs_rights") << QStringLiteral(
                                       "USER_ID INTEGER NOT NULL KEY1, APP_KEY TEXT NOT NULL KEY2, "
                                       "COMPONENT TEXT NOT NULL KEY3, RIGHT_STATE INTEGER")
                                << QStringLiteral("");
    QTest::newRow("Ucs_userinfo")
        << QStringLiteral("APP_KEY TEXT NOT NULL KEY1, USER_ID INTEGER NOT NULL KEY2, ADDITIONAL_INFO TEXT")
        << QStringLiteral("");
    QTest::newRow("Ucs_users")
        << QStringLiteral(
               "USER_ID INTEGER KEY1, USERCS_NAME TEXT NOT NULL, PASSWORD_HASH TEXT, IS_ADMIN INTEGER, "
               "IS_BUILTIN INTEGER")
        << QStringLiteral("UNIQUE Ucs_users_ByName (\"USERCS_NAME\" ASC)");
    QTest::newRow("Wages")
        << QStringLiteral(
               "SSN TEXT, WageChangeDate TEXT, WageChangeTime TEXT, AdjReason TEXT, PayRate REAL, "
               "PayType TEXT, PayPeriod TEXT, PayIncentive REAL, Supervisor TEXT, NextPayReview TEXT, "
               "Comments TEXT, UserFld1 TEXT, UserFld2 TEXT, UserFld3 TEXT, UserFld4 TEXT, UserFld5 TEXT")
        << QStringLiteral(
               "Wages_ByWageChangeDate (\"SSN\" ASC, \"WageChangeDate\" DESC, \"WageChangeTime\" DESC); "
               "Wages_SSN (\"SSN\" ASC)");
    QTest::newRow("rbField")
        << QStringLiteral("TableName TEXT NOT NULL KEY1, FieldName TEXT NOT NULL KEY2, FieldAlias TEXT, "
                          "Selectable TEXT, Searchable TEXT, Sortable TEXT, DataType TEXT, AutoSearch TEXT, "
                          "Mandatory TEXT")
        << QStringLiteral("");
    QTest::newRow("rbFolder") << QStringLiteral("FolderId INTEGER KEY1, Name TEXT, ParentId INTEGER")
                              << QStringLiteral("");
    QTest::newRow("rbItem")
        << QStringLiteral("ItemId INTEGER KEY1, FolderId INTEGER, Name TEXT, Size INTEGER, ItemType INTEGER, "
                          "Modified TEXT, Deleted TEXT, Template BLOB")
        << QStringLiteral("");
    QTest::newRow("rbJoin")
        << QStringLiteral("TableName1 TEXT NOT NULL KEY1, TableName2 TEXT NOT NULL KEY2, JoinType TEXT, "
                          "FieldNames1 TEXT, FieldNames2 TEXT, Operators TEXT")
        << QStringLiteral("");
    QTest::newRow("rbTable") << QStringLiteral("TableName TEXT NOT NULL KEY1, TableAlias TEXT")
                             << QStringLiteral("");
}

// Each table of a new file with its columns in order (type, NOT NULL, primary key) and its indexes.
void tst_KodalSchema::tablesHaveTheExpectedColumns()
{
    QFETCH(QString, columns);
    QFETCH(QString, indexes);
    // The data tag of each row is the table's name, so the tag is the only place the table comes
    // from.
    const QString table = QString::fromLatin1(QTest::currentDataTag());
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());

    QSqlQuery query(t.db());
    QCOMPARE(t.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table), {}, &query), QString());
    QStringList actual;
    while (query.next()) {
        QString column = query.value(1).toString() + u' ' + query.value(2).toString();
        if (query.value(3).toBool())
            column += QLatin1String(" NOT NULL");
        // For example, EmployerName in ApplicantsExperience has key position 2 and becomes
        // "EmployerName TEXT NOT NULL KEY2".
        if (query.value(5).toInt() > 0)
            column += QLatin1String(" KEY") + query.value(5).toString();
        actual.append(column);
    }
    QCOMPARE(actual.join(QLatin1String(", ")), columns);

    // The statement each index was made with, from its name on: "UNIQUE name (fields)".
    const QStringList made = t.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                                     "tbl_name = ? AND sql IS NOT NULL ORDER BY name"),
                                      {table});
    QStringList actualIndexes;
    // Capture 1 is "UNIQUE " or nothing, capture 2 the index name, and capture 3 the rest. For
    // example, CREATE UNIQUE INDEX "Benefits_ByPlanID" ON "Benefits" ("PlanID" ASC) becomes UNIQUE
    // Benefits_ByPlanID ("PlanID" ASC). The expression is static, so it is compiled only once.
    static const QRegularExpression statement(
        QStringLiteral("^CREATE (UNIQUE )?INDEX \"([^\"]+)\" ON \"[^\"]+\" (.*)$"));
    for (const QString &sql : made) {
        const QRegularExpressionMatch m = statement.match(sql);
        // A statement in any other form, such as unquoted names or different spacing, fails here
        // and prints its SQL.
        QVERIFY2(m.hasMatch(), qPrintable(sql));
        actualIndexes.append(m.captured(1) + m.captured(2) + u' ' + m.captured(3));
    }
    QCOMPARE(actualIndexes.join(QLatin1String("; ")), indexes);
}

// Every key (a primary key or a unique index): a second row with the same key is refused, also when a part
// of the key is empty, whether stored as NULL or as '' by an older program.
void tst_KodalSchema::keysTakeAnEmptyPartAsOneValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("key");
    for (const TableDef &table : catalog().tables()) {
        QList<QStringList> keys;
        // A table with an empty primaryKey has none to test, and one for which hasRowIdKey() holds
        // is skipped as well.
        if (!table.primaryKey.isEmpty() && !table.hasRowIdKey())
            keys.append(table.primaryKey);
        for (const IndexDef &index : table.indexes) {
            // A non-unique index allows duplicate rows, so it has no key to test.
            if (!index.unique)
                continue;
            QStringList fields;
            for (const IndexField &field : index.fields)
                fields.append(field.name);
            keys.append(fields);
        }
        for (const QStringList &key : std::as_const(keys)) {
            // A key the database numbers itself has no empty part to test.
            if (key.size() == 1 && table.column(key.first())->type == FieldType::AutoInc)
                continue;
            // The tag names the table and its key parts, for example "Lookups(ItemLink,ItemName)".
            // This gives each key its own row even when a table has several.
            const QString tag = table.name + u'(' + key.join(u',') + u')';
            QTest::newRow(qPrintable(tag)) << table.name << key;
        }
    }
}

void tst_KodalSchema::keysTakeAnEmptyPartAsOneValue()
{
    QFETCH(QString, table);
    QFETCH(QStringList, key);
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    // The same catalog gives the column definitions that ensureSchema just used to build the file.
    const TableDef *def = catalog().table(table);

    // The required columns get a value; every other key part stays empty.
    const auto insert = [&](const QVariant &empty) {
        QStringList names;
        QVariantList values;
        for (const ColumnDef &c : def->columns) {
            // Key parts are listed even when they are not required, so that they can be given the
            // empty value being tested.
            if (!c.required && !key.contains(c.name))
                continue;
            names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
            // Every insert gives the required columns the same sampleValue(type, 1), so the three
            // rows differ only in how their optional key parts are left empty. Where every key
            // part is required, as in Lookups, the three rows are simply equal.
            values.append(c.required ? sampleValue(c.type, 1) : empty);
        }
        return t.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                          .arg(table, names.join(QLatin1String(", ")),
                               QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", "))),
                      values);
    };
    const QString count = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
    // The count is taken before inserting, so that rows which ensureSchema already put there do
    // not upset the check at the end.
    const int before = t.column(count).value(0).toInt(); // a new file may already hold rows
    // The first row, with its optional key parts NULL, has to be taken.
    QCOMPARE(insert(QVariant()), QString());
    // Both a NULL and an empty string are then tried against that stored NULL. For the Property
    // key, "x1" with Location NULL and then "x1" with Location '' must both be refused, as the
    // IFNULL key makes them equal.
    for (const QVariant &empty : {QVariant(), QVariant(QString(""))}) {
        const QString refused = insert(empty);
        QVERIFY2(refused.contains(QLatin1String("UNIQUE constraint failed")), qPrintable(refused));
    }
    // Exactly one row was added, so neither refused insert left anything behind.
    QCOMPARE(t.column(count), QStringList{QString::number(before + 1)});
}

// The leave rules are one row from the file's creation: a second one and the deletion of the one are refused.
void tst_KodalSchema::leaveRulesHoldOneRow()
{
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    const QString count = QStringLiteral("SELECT COUNT(*) FROM \"LeaveRules\"");
    // A new file already holds its one row of leave rules.
    QCOMPARE(t.column(count), QStringList{"1"});

    // If the catalog marks no LeaveRules column as required, insertRequired sends DEFAULT VALUES.
    // That row still has the same constant key as the first one.
    const QSqlError second = insertRequired(t.db(), *catalog().table(u"LeaveRules"));
    QVERIFY(second.isValid());
    // The refusal must be classed as a key violation, the kind the program reports for a duplicate
    // key.
    QVERIFY(DatabaseError::fromSql(second).isKeyViolation());
    const QString deleted = t.exec(QStringLiteral("DELETE FROM \"LeaveRules\""));
    // The DELETE is refused with a message containing "holds one row", which is matched here
    // rather than an SQLite constraint message.
    QVERIFY2(deleted.contains(QLatin1String("holds one row")), qPrintable(deleted));
    // Changing the one row is allowed, so only adding and deleting rows are barred.
    QCOMPARE(t.exec(QStringLiteral("UPDATE \"LeaveRules\" SET \"BeginVacation\" = 40")), QString());

    // Running ensureSchema again on a current file must neither add a row nor reset the value just
    // written.
    QCOMPARE(t.ensureSchema(catalog()), QString());
    QCOMPARE(t.column(QStringLiteral("SELECT \"BeginVacation\" FROM \"LeaveRules\"")), QStringList{"40"});
}

void tst_KodalSchema::upgradeFromVersion1_data()
{
    // Statements run on the rewound file before the upgrade.
    QTest::addColumn<QStringList>("v1Rows"); // statements run on the version 1 file
    QTest::addColumn<QString>("refusal");    // part of the message; empty: upgraded
    QTest::addColumn<QStringList>("leaveRules");
    // The expected "PropertyID/Location" strings after the upgrade, with a NULL location shown as
    // nothing, for example "100/".
    QTest::addColumn<QStringList>("property");

    const QString rules = QStringLiteral("INSERT INTO \"LeaveRules\" (\"BeginVacation\") VALUES (%1)");
    const QString item =
        QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\", \"Location\") VALUES (%1)");
    // makeVersion1 empties LeaveRules, so the upgrade must create the row. Its NULL BeginVacation
    // is read back through IFNULL as "".
    QTest::newRow("no leave rules") << QStringList{} << "" << QStringList{""} << QStringList{};
    // Three rows before the upgrade and one after: the row inserted first, with 8, is the one
    // kept.
    QTest::newRow("several leave rules, the first stays")
        << QStringList{rules.arg(8), rules.arg(16), rules.arg(24)} << "" << QStringList{"8"} << QStringList{};
    // The same PropertyID with a NULL and a named location stays two rows under the new key.
    QTest::newRow("property keys apart") << QStringList{item.arg("'100', NULL"), item.arg("'100', 'Main'")}
                                         << "" << QStringList{""} << QStringList{"100/", "100/Main"};
    // NULL and '' for PropertyID "100" become equal under IFNULL, so the upgrade is refused. The
    // file keeps version 1 and all its rows, the leave rule with 8 included.
    QTest::newRow("property key twice with no location")
        << QStringList{rules.arg(8), item.arg("'100', NULL"), item.arg("'100', ''"), item.arg("'7', 'Main'")}
        << "Property holds more than one row with the PropertyID and Location \"100\", empty"
        << QStringList{"8"} << QStringList{"100/", "100/", "7/Main"};
}

// A file of schema 1 becomes schema 2 with one row of leave rules and keys that take an empty part as one
// value; one whose rows already break such a key is refused and left as it was.
void tst_KodalSchema::upgradeFromVersion1()
{
    QFETCH(QStringList, v1Rows);
    QFETCH(QString, refusal);
    ScratchDatabase t;
    makeVersion1(t);
    // A failure inside makeVersion1 only leaves that helper, so the test stops here rather than
    // going on with a half-built file.
    if (QTest::currentTestFailed())
        return;
    for (const QString &sql : std::as_const(v1Rows))
        QCOMPARE(t.exec(sql), QString());

    const QString error = t.ensureSchema(catalog());
    // An empty refusal requires an empty error. Otherwise the error only has to contain the given
    // part of the message.
    QVERIFY2(refusal.isEmpty() ? error.isEmpty() : error.contains(refusal), qPrintable(error));
    // A refused upgrade must leave the stored version at 1, not at some step in between.
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), refusal.isEmpty() ? kodal::schema::currentVersion : 1);
    // QTEST compares the result with the row's "leaveRules" column. Ordering by rowid keeps the
    // rows in the order they were inserted.
    QTEST(t.column(QStringLiteral("SELECT IFNULL(\"BeginVacation\", '') FROM \"LeaveRules\" ORDER BY rowid")),
          "leaveRules");
    QTEST(
        t.column(QStringLiteral("SELECT \"PropertyID\" || '/' || IFNULL(\"Location\", '') FROM \"Property\" "
                                "ORDER BY 1")),
        "property");
    // The new guards are checked only when the upgrade went through. Both rows of the single
    // INSERT carry "100" with a NULL location, so the statement as a whole is refused, and
    // deleting the leave rules is refused by the row guard.
    if (refusal.isEmpty()) {
        const QString twice =
            t.exec(QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\") VALUES ('100'), ('100')"));
        QVERIFY2(twice.contains(QLatin1String("UNIQUE constraint failed")), qPrintable(twice));
        QVERIFY(
            t.exec(QStringLiteral("DELETE FROM \"LeaveRules\"")).contains(QLatin1String("holds one row")));
    }
}


void tst_KodalSchema::upgradeFromVersion2FillsAnEmptyDictionary_data()
{
    QTest::addColumn<QStringList>("v2Rows");
    // Rows put into the dictionary before the version is lowered.
    QTest::addColumn<QStringList>("tables"); // rbTable's names after the upgrade, or empty for "filled"

    QTest::newRow("empty dictionary is filled") << QStringList() << QStringList();
    QTest::newRow("own dictionary kept")
        << QStringList{QStringLiteral("INSERT INTO \"rbTable\" (\"TableName\") VALUES ('Mine')")}
        << QStringList{QStringLiteral("Mine")};
}

void tst_KodalSchema::upgradeFromVersion2FillsAnEmptyDictionary()
{
    QFETCH(QStringList, v2Rows);
    QFETCH(QStringList, tables);
    ScratchDatabase t;
    // The file starts current, and then only its recorded version is set back to 2, so the next
    // ensureSchema runs the step from 2 on an otherwise current file.
    QCOMPARE(t.ensureSchema(catalog()), QString());
    for (const QString &sql : std::as_const(v2Rows))
        QCOMPARE(t.exec(sql), QString());
    QCOMPARE(t.exec(QStringLiteral("UPDATE \"SchemaInfo\" SET \"VALUE\" = '2'")), QString());

    // The "own dictionary kept" row expects only "Mine" afterwards, so the step adds no names to a
    // dictionary that already holds any row.
    QCOMPARE(t.ensureSchema(catalog()), QString());
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), kodal::schema::currentVersion);
    const QStringList stored = t.column(QStringLiteral("SELECT \"TableName\" FROM \"rbTable\" ORDER BY 1"));
    if (tables.isEmpty()) {
        // A filled dictionary is checked by samples only: a table entry for Employee, a field
        // entry for its LastName, and at least one join.
        QVERIFY2(stored.contains(QStringLiteral("Employee")), qPrintable(stored.join(u',')));
        QVERIFY(!t.column(QStringLiteral("SELECT \"FieldName\" FROM \"rbField\" WHERE \"TableName\" = "
                                         "'Employee' AND \"FieldName\" = 'LastName'"))
                     .isEmpty());
        QVERIFY(!t.column(QStringLiteral("SELECT 1 FROM \"rbJoin\"")).isEmpty());
    } else {
        QCOMPARE(stored, tables);
    }
}

// A version-3 file gets the department's index without case, and the list's filter (which ignores case)
// then finds the department's employees through it; the rows stay as they were.
void tst_KodalSchema::upgradeFromVersion3IndexesTheDepartmentWithoutCase()
{
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    // Dropping this one index gives the shape of a version-3 file.
    QCOMPARE(t.exec(QStringLiteral("DROP INDEX \"Employee_DepartmentAnyCase\"")), QString());
    // "Sales" and "SALES" differ only in case, while "Shipping" has to stay out of the result.
    QCOMPARE(
        t.exec(QStringLiteral("INSERT INTO \"Employee\" (\"SSN\", \"Department\") VALUES ('111', 'Sales'), "
                              "('222', 'SALES'), ('333', 'Shipping')")),
        QString());
    QCOMPARE(t.exec(QStringLiteral("UPDATE \"SchemaInfo\" SET \"VALUE\" = '3'")), QString());

    QCOMPARE(t.ensureSchema(catalog()), QString());
    QCOMPARE(SchemaCatalog::storedVersion(t.db()), kodal::schema::currentVersion);
    QSqlQuery plan(t.db());
    // Column 3 of each EXPLAIN QUERY PLAN row is SQLite's text describing one step of the plan.
    QCOMPARE(t.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM \"Employee\" WHERE "
                                   "\"Department\" = 'sales' COLLATE NOCASE"),
                    {}, &plan),
             QString());
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    // The plan must search the case-free index with an equality on Department, so the NOCASE
    // filter is served by the new index and not by a scan.
    QVERIFY2(steps.join(u' ').contains(QLatin1String("INDEX Employee_DepartmentAnyCase (Department=?)")),
             qPrintable(steps.join(u' ')));
    // The NOCASE comparison finds 111 and 222 and leaves out 333, and the rows inserted under
    // version 3 are still there.
    QCOMPARE(t.column(QStringLiteral("SELECT \"SSN\" FROM \"Employee\" WHERE \"Department\" = 'sales' "
                                     "COLLATE NOCASE ORDER BY 1")),
             (QStringList{QStringLiteral("111"), QStringLiteral("222")}));
}

void tst_KodalSchema::upgradedFileMatchesANewOne_data()
{
    // marked keeps the application_id that the schema set, while the other row clears it to 0 so
    // the file looks like one made before the mark.
    QTest::addColumn<bool>("marked");
    QTest::newRow("marked") << true;
    QTest::newRow("from before the mark") << false;
}

// A version-1 database opened by this program goes through the step from schema 1: it then has exactly the
// shape of a new file and keeps its rows, but for the leave rules appended by mistake.
void tst_KodalSchema::upgradedFileMatchesANewOne()
{
    QFETCH(bool, marked);
    // A new file built from the catalog, used only as the shape to compare with.
    ScratchDatabase fresh;
    QCOMPARE(fresh.ensureSchema(catalog()), QString());

    TestEnvironment env;
    // The file is created under Data/Kodal.sqlite in the environment's directory, and openDatabase
    // below has to find it there for the later checks to see its rows.
    QVERIFY(QDir().mkpath(env.path(QStringLiteral("Data"))));
    const QString path = env.path(QStringLiteral("Data/Kodal.sqlite"));
    const QString leaveRules = QStringLiteral("SELECT IFNULL(\"BeginVacation\", '') FROM \"LeaveRules\"");
    const QString property = QStringLiteral(
        "SELECT \"PropertyID\" || '/' || IFNULL(\"Location\", '') FROM \"Property\" ORDER BY 1");
    const QString employees =
        QStringLiteral("SELECT \"SSN\" || '/' || \"LastName\" FROM \"Employee\" ORDER BY 1");
    const QString wages = QStringLiteral("SELECT \"SSN\" || '/' || \"PayRate\" FROM \"Wages\" ORDER BY 1");
    {
        ScratchDatabase v1(path);
        makeVersion1(v1);
        if (QTest::currentTestFailed())
            return;
        // Two leave rules, property rows that are distinct under the new key, two employees and
        // one wage. Only the leave rules are expected to change.
        for (const QString &sql :
             {QStringLiteral("INSERT INTO \"LeaveRules\" (\"BeginVacation\") VALUES (8), (16)"),
              QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\", \"Location\") VALUES ('100', NULL), "
                             "('100', 'Main'), ('7', 'Main')"),
              QStringLiteral("INSERT INTO \"Employee\" (\"SSN\", \"LastName\") VALUES ('111', 'Cole'), "
                             "('222', 'Diaz')"),
              QStringLiteral("INSERT INTO \"Wages\" (\"SSN\", \"PayRate\") VALUES ('111', 12.5)")})
            QCOMPARE(v1.exec(sql), QString());
        if (!marked)
            QCOMPARE(v1.exec(QStringLiteral("PRAGMA application_id = 0")), QString());
        // The rewound file must differ in shape from a new one, or the final shape comparison
        // would prove nothing.
        QVERIFY(v1.shape() != fresh.shape());
    }

    std::unique_ptr<Database> db;
    try {
        // openDatabase reports failure by throwing DatabaseError, whose message is shown by QFAIL.
        db = env.openDatabase();
    } catch (const DatabaseError &error) {
        QFAIL(qPrintable(error.message()));
    }
    // The program's connection is closed before a ScratchDatabase opens the same path to inspect
    // it.
    db->close();

    ScratchDatabase upgraded(path);
    QCOMPARE(SchemaCatalog::storedVersion(upgraded.db()), kodal::schema::currentVersion);
    // Even the file without the mark gets DatabaseFile::applicationId written into it by opening.
    QCOMPARE(upgraded.column(QStringLiteral("PRAGMA application_id")),
             QStringList{QString::number(DatabaseFile::applicationId)});
    QCOMPARE(upgraded.shape(), fresh.shape());
    // Of the two leave rules, 8 and 16, only the first stays.
    QCOMPARE(upgraded.column(leaveRules), QStringList{"8"});
    QCOMPARE(upgraded.column(property), (QStringList{"100/", "100/Main", "7/Main"}));
    QCOMPARE(upgraded.column(employees), (QStringList{"111/Cole", "222/Diaz"}));
    QCOMPARE(upgraded.column(wages), QStringList{"111/12.5"});
}

void tst_KodalSchema::latestRowComesFirst_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("dateColumn");
    QTest::addColumn<QString>("timeColumn");
    QTest::addColumn<QStringList>("expected");

    // The order an employee's rows must come back in, newest first. The two rows of 2003-03-01 are
    // ordered by time, 17:30 before 08:00.
    const QStringList withTime{"2003-03-01 17:30:00", "2003-03-01 08:00:00", "2002-07-01 23:00:00",
                               "2001-01-05 09:00:00"};
    QTest::newRow("Organization") << "Organization"
                                  << "ByChangeDate"
                                  << "ChangeDate"
                                  << "ChangeTime" << withTime;
    QTest::newRow("Wages") << "Wages"
                           << "ByWageChangeDate"
                           << "WageChangeDate"
                           << "WageChangeTime" << withTime;
    // Reviews has no time column, so its expected list holds only the three distinct dates.
    QTest::newRow("Reviews") << "Reviews"
                             << "ByReviewDate"
                             << "ReviewDate"
                             << "" << QStringList{"2003-03-01", "2002-07-01", "2001-01-05"};
}

// The editor takes an employee's first row in index order as the latest one; the query must also be served by
// the index itself, without sorting the rows apart.
void tst_KodalSchema::latestRowComesFirst()
{
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, dateColumn);
    QFETCH(QString, timeColumn);
    QFETCH(QStringList, expected);

    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    const QString insert =
        timeColumn.isEmpty()
            ? QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\") VALUES (?, ?)").arg(table, dateColumn)
            : QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\", \"%3\") VALUES (?, ?, ?)")
                  .arg(table, dateColumn, timeColumn);
    // The rows are inserted out of order, so that a table read in insertion order cannot pass by
    // chance.
    QStringList rows{"2001-01-05 09:00:00", "2003-03-01 08:00:00", "2003-03-01 17:30:00",
                     "2002-07-01 23:00:00"};
    // Without a time column, the 08:00 row would repeat the date 2003-03-01, so it is removed to
    // keep the dates distinct.
    if (timeColumn.isEmpty())
        rows.removeAt(1);
    for (const QString &row : std::as_const(rows)) {
        // left(10) takes the date, for example "2003-03-01", and mid(11) takes the time,
        // "17:30:00".
        QVariantList values{QStringLiteral("111-22-3333"), row.left(10)};
        if (!timeColumn.isEmpty())
            values.append(row.mid(11));
        QCOMPARE(t.exec(insert, values), QString());
    }
    // Another employee's newer row must not come first.
    QCOMPARE(t.exec(QStringLiteral("INSERT INTO \"%1\" (\"SSN\", \"%2\") VALUES ('999', '2010-01-01')")
                        .arg(table, dateColumn)),
             QString());

    // The catalog's own definition supplies the ORDER BY, so the query follows whatever order the
    // index declares.
    const IndexDef *def = catalog().table(table)->index(index);
    QVERIFY(def);
    const QString shown = timeColumn.isEmpty()
                              ? QStringLiteral("\"%1\"").arg(dateColumn)
                              : QStringLiteral("\"%1\" || ' ' || \"%2\"").arg(dateColumn, timeColumn);
    // For Organization this gives: SELECT "ChangeDate" || ' ' || "ChangeTime" FROM "Organization"
    // WHERE "SSN" = ? ORDER BY "SSN", "ChangeDate" DESC, "ChangeTime" DESC.
    const QString select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"SSN\" = ? ORDER BY %3")
                               .arg(shown, table, orderBy(*def));
    QCOMPARE(t.column(select, {QStringLiteral("111-22-3333")}), expected);

    QSqlQuery query(t.db());
    QCOMPARE(t.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + select, {QStringLiteral("111-22-3333")}, &query),
             QString());
    QString detail;
    while (query.next())
        detail += query.value(3).toString() + u'\n';
    // The plan must name the index, whose file name is the table, an underscore and the catalog
    // name, for example Organization_ByChangeDate.
    QVERIFY2(detail.contains(table + u'_' + index), qPrintable(detail));
    // "TEMP B-TREE" in the plan means SQLite sorts the rows itself after reading them, which the
    // index is meant to make unnecessary.
    QVERIFY2(!detail.contains(QLatin1String("TEMP B-TREE")), qPrintable(detail));
}

void tst_KodalSchema::requiredColumnsRefuseNull_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("Employee.SSN") << "Employee"
                                  << "SSN";
    QTest::newRow("Tallies.SSN") << "Tallies"
                                 << "SSN";
    QTest::newRow("BenefitDetails.PlanName") << "BenefitDetails"
                                             << "PlanName";
    QTest::newRow("Lookups.ItemLink") << "Lookups"
                                      << "ItemLink";
    QTest::newRow("ApplicantsNotes.InterviewDate") << "ApplicantsNotes"
                                                   << "InterviewDate";
    QTest::newRow("Locations.LocationName") << "Locations"
                                            << "LocationName";
    QTest::newRow("Ucs_users.USERCS_NAME") << "Ucs_users"
                                           << "USERCS_NAME";
}

void tst_KodalSchema::requiredColumnsRefuseNull()
{
    QFETCH(QString, table);
    QFETCH(QString, column);

    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    const TableDef *def = catalog().table(table);
    QVERIFY(def);
    // Guards the data: the named column must exist in the catalog and be marked required, or the
    // refusal below would test nothing.
    QVERIFY(def->column(column) && def->column(column)->required);

    // All required columns are given sample values except the named one, which is bound as NULL.
    const QSqlError refused = insertRequired(t.db(), *def, column);
    QVERIFY(refused.isValid());
    // A NOT NULL refusal has to be classed as a validation error, not as a key violation or some
    // other kind.
    QCOMPARE(DatabaseError::fromSql(refused).kind(), DatabaseError::Kind::Validation);
    // The same row with the column filled is taken, so the refusal was the NULL's doing.
    QCOMPARE(insertRequired(t.db(), *def).text(), QString());
}

void tst_KodalSchema::autoIncKeysAreNotReused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("Benefits") << "Benefits"
                              << "PlanID";
    QTest::newRow("rbFolder") << "rbFolder"
                              << "FolderId";
    QTest::newRow("rbItem") << "rbItem"
                            << "ItemId";
    QTest::newRow("Ucs_users") << "Ucs_users"
                               << "USER_ID";
}

// An AutoInc key numbers appended rows itself and never gives a deleted row's number again: other tables
// (elections, report items, rights) refer to a row by it, and a reused number would hand them to a new row.
void tst_KodalSchema::autoIncKeysAreNotReused()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    ScratchDatabase t;
    QCOMPARE(t.ensureSchema(catalog()), QString());
    const TableDef *def = catalog().table(table);
    QVERIFY(def);
    const QString ids = QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY 1").arg(key, table);
    const QStringList before = t.column(ids); // a new file may already hold rows (the administrator)
    // New numbers continue after the highest key already present. A file whose Ucs_users holds one
    // row keyed 1 gives first = 2, and an empty table gives 1.
    const int first = before.isEmpty() ? 1 : before.last().toInt() + 1;

    // Passing n = 1, 2 and 3 gives each row different text, such as user names "x1" and "x2", so a
    // unique text index does not refuse the later rows.
    QCOMPARE(insertRequired(t.db(), *def, {}, 1).text(), QString());
    QCOMPARE(insertRequired(t.db(), *def, {}, 2).text(), QString());
    // The middle row, numbered first + 1, is deleted.
    QCOMPARE(t.exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(table, key), {first + 1}),
             QString());
    QCOMPARE(insertRequired(t.db(), *def, {}, 3).text(), QString());
    // The third row must take first + 2 and not the freed first + 1. For an empty table this gives
    // 1, 2, then 2 deleted, then 3, so the table reads {"1", "3"}.
    const QStringList expected = before + QStringList{QString::number(first), QString::number(first + 2)};
    QCOMPARE(t.column(ids), expected);
}

namespace {

// The longest text an entry of that limit takes: letters that differ along the value, so a value cut short
// or shifted does not read back the same.
QString longest(const char *word, int limit)
{
    // Each pass appends the word and the last digit of the length so far, until the limit is
    // reached.
    QString text;
    while (text.size() < limit)
        text += QLatin1String(word) + QString::number(text.size() % 10);
    // For example, longest("Anna", 15) builds "Anna0", then "Anna0Anna5", then "Anna0Anna5Anna0",
    // and stops at 15 characters. A longer build is cut to exactly the limit.
    return text.left(limit);
}

// The derived names and the city line as the program builds them from the longest entries.
const QString first = longest("Anna", 15);
// These constants are defined at namespace scope in this order, so first, initial and last are
// built before the names made from them.
const QString initial = QStringLiteral("B");
const QString last = longest("Smith", 32);
// First, space, initial, ". ", last: 15 + 1 + 1 + 2 + 32 = 51 characters.
const QString firstLast = first + u' ' + initial + QLatin1String(". ") + last;
// Last, ", ", first, space, initial, ".": 32 + 2 + 15 + 1 + 1 + 1 = 52 characters.
const QString lastFirst = last + QLatin1String(", ") + first + u' ' + initial + u'.';
const QString city = longest("Springfield", 32);
const QString state = longest("Illinois", 32);
const QString postal = longest("62704-", 32);
// City, ", ", state, space, postal code: 32 + 2 + 32 + 1 + 32 = 99 characters.
const QString cityStateZip = city + QLatin1String(", ") + state + u' ' + postal;
const QString eitherPay = QStringLiteral("Hourly and Salaried");

} // namespace

void tst_KodalSchema::longestWrittenValuesReadBack_data()
{
    QTest::addColumn<QString>("table");
    // Each entry is split at its first '='. Everything after it is the value, so a value that
    // itself holds '=' stays whole.
    QTest::addColumn<QStringList>("values"); // column=value, written together into one row

    const QString ssn = QStringLiteral("SSN=123-45-6789");
    QTest::newRow("employee pay type") << "Employee" << QStringList{ssn, "PayType=Salaried"};
    QTest::newRow("wage pay type") << "Wages" << QStringList{ssn, "PayType=Salaried"};
    QTest::newRow("employee names") << "Employee"
                                    << QStringList{ssn,
                                                   "FirstName=" + first,
                                                   "Init=" + initial,
                                                   "LastName=" + last,
                                                   "FirstLastName=" + firstLast,
                                                   "LastFirstName=" + lastFirst};
    QTest::newRow("applicant names") << "ApplicantsPerInfo"
                                     << QStringList{ssn,
                                                    "FirstName=" + first,
                                                    "Init=" + initial,
                                                    "LastName=" + last,
                                                    "FirstLastName=" + firstLast,
                                                    "LastFirstName=" + lastFirst};
    QTest::newRow("employee city line")
        << "Employee"
        << QStringList{ssn, "City=" + city, "State=" + state, "PostalCode=" + postal,
                       "CityStateZip=" + cityStateZip};
    // Benefits has no SSN column, so its row names only a plan and the two eligibility choices.
    QTest::newRow("plan eligibility")
        << "Benefits"
        << QStringList{"PlanName=Basic", "FTEligibleTypes=" + eitherPay, "PTEligibleTypes=" + eitherPay};
    // LeaveRules has no SSN either, and the one row the file already holds is edited rather than a
    // new one appended.
    QTest::newRow("leave eligibility")
        << "LeaveRules" << QStringList{"FTEligibleTypes=" + eitherPay, "PTEligibleTypes=" + eitherPay};
}

// The longest value the program writes into a column (a pay type, the names and the city line derived from
// the longest entries, an eligibility choice) goes through a table and reads back whole.
void tst_KodalSchema::longestWrittenValuesReadBack()
{
    QFETCH(QString, table);
    QFETCH(QStringList, values);

    TestEnvironment env;
    std::unique_ptr<Database> db = env.openDatabase();
    Table writer;
    // The object name only tells the writer and reader apart, as both open the same table on one
    // connection.
    writer.setObjectName(QStringLiteral("writer"));
    writer.setDatabase(db.get());
    writer.setTableName(table);
    try {
        writer.open();
        // A table that keeps one row (the leave rules) has it already.
        if (writer.isEmpty())
            writer.append();
        else
            writer.edit();
        for (const QString &pair : std::as_const(values))
            writer.fieldByName(pair.section(u'=', 0, 0))->setValue(pair.section(u'=', 1));
        // post() writes the row. A failure is thrown as DatabaseError and turned into a test
        // failure with its message.
        writer.post();
    } catch (const DatabaseError &error) {
        QFAIL(qPrintable(error.message()));
    }
    writer.close();

    Table reader;
    reader.setObjectName(QStringLiteral("reader"));
    reader.setDatabase(db.get());
    reader.setTableName(table);
    // A second Table opened after the writer closed, so the values come from the file and not from
    // the writer's buffer.
    reader.open();
    // Exactly one row, which for the leave rules shows the existing row was changed and no second
    // one was added.
    QCOMPARE(reader.recordCount(), 1);
    for (const QString &pair : std::as_const(values))
        QCOMPARE(reader.fieldByName(pair.section(u'=', 0, 0))->asString(), pair.section(u'=', 1));
}

// Supplies main() with a QCoreApplication, since no test needs a GUI. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_KodalSchema)
#include "tst_kodalschema.moc"
