#include "employees/data/EmployeeDataModule.h"

#include "platform/data/ErrorWords.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/StatementBuilder.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/ReportErrors.h"

#include <functional>

namespace kodal::employees {

using namespace kodal::data;
using ui::Messages;

namespace {

// Display formats of a dataset's number columns: "0.00" for floating-point columns, "$0.00" for currency.
void setFloatFormats(data::Dataset &dataset)
{
    for (const auto &field : dataset.fields()) {
        if (field->dataType() == data::FieldType::Float)
            field->setDisplayFormat(QStringLiteral("0.00"));
        else if (field->dataType() == data::FieldType::Currency)
            field->setDisplayFormat(QStringLiteral("$0.00"));
    }
}

const QString kUpdateBlocked = QStringLiteral(
    "Kodal Update cannot be performed while another\r\nuser is accessing the Kodal system.\r\n\r\n"
    "Please close all Kodal users and try again.");

// The Employee columns the update statements write, in the table's order: all but PayIncentive, which no
// window writes (a value stored there is kept when an employee is saved).
QStringList employeeColumns()
{
    QStringList names;
    for (const ColumnDef &c : SchemaCatalog::instance().table(u"Employee")->columns) {
        if (c.name != QLatin1String("PayIncentive"))
            names.append(c.name);
    }
    return names;
}

// The field's text when the edit begins; empty for an empty field, so that a value remembered from
// another row never stands in for this one.
QString textOf(Dataset &dataset, const char *field)
{
    const Field *f = dataset.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

} // namespace

EmployeeDataModule::EmployeeDataModule(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmMaster"));
    Database1 = new Database(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("dbUsers"));
    Database1->setAliasName(QStringLiteral("Kodal"));

    // The detail tables name qsEmployee as their parent, so the query and its source exist first; the
    // module's own order is the list below.
    createEmployeeQuery();
    auto displayFormat = [this](Dataset *ds) {
        connect(ds, &Dataset::opened, this, [this, ds] { setDisplayFormats(*ds); });
    };
    auto beforeEdit = std::bind_front(&EmployeeDataModule::rememberKeys, this);

    tLeaveDetails = detail("tLeaveDetails", QStringLiteral("LeaveDetails"), QStringLiteral("ByLeaveDate"));
    displayFormat(tLeaveDetails);
    tsLeaveDetails = source("tsLeaveDetails", tLeaveDetails);
    tReviews = detail("tReviews", QStringLiteral("Reviews"), QStringLiteral("ByReviewDate"));
    tsReviews = source("tsReviews", tReviews);
    tReporting = detail("tReporting", QStringLiteral("Reporting"), QStringLiteral("ByReportDate"));
    tsReporting = source("tsReporting", tReporting);
    tOrganization = detail("tOrganization", QStringLiteral("Organization"), QStringLiteral("ByChangeDate"));
    tsOrganization = source("tsOrganization", tOrganization);
    tBenefits = table("tBenefits", QStringLiteral("Benefits"), QStringLiteral("ByPlanID"));
    tBenefits->beforeEdit().add(beforeEdit);
    tsBenefits = source("tsBenefits", tBenefits);
    tWages = detail("tWages", QStringLiteral("Wages"), QStringLiteral("ByWageChangeDate"));
    displayFormat(tWages);
    tsWages = source("tsWages", tWages);
    tPropertyDetails = detail("tPropertyDetails", QStringLiteral("PropertyDetails"));
    tsPropertyDetails = source("tsPropertyDetails", tPropertyDetails);
    tProperty = table("tProperty", QStringLiteral("Property"), QStringLiteral("ByFullName"));
    tProperty->beforeEdit().add(beforeEdit);
    tsProperty = source("tsProperty", tProperty);
    tTallies = detail("tTallies", QStringLiteral("Tallies"));
    displayFormat(tTallies);
    tsTallies = source("tsTallies", tTallies);
    tLookups = table("tLookups", QStringLiteral("Lookups"));
    tLookups->setFilterCaseInsensitive(true);
    tsLookups = source("tsLookups", tLookups);
    tEducation = detail("tEducation", QStringLiteral("Education"), QStringLiteral("ByGraduationDate"));
    tsEducation = source("tsEducation", tEducation);
    tLicenses = detail("tLicenses", QStringLiteral("Licenses"));
    tLicenses->setIndexFieldNames(QStringLiteral("SSN"));
    tsLicenses = source("tsLicenses", tLicenses);
    tLocations = table("tLocations", QStringLiteral("Locations"), QStringLiteral("ByLocationName"));
    tLocations->beforeEdit().add(beforeEdit);
    tsLocations = source("tsLocations", tLocations);
    tContacts = detail("tContacts", QStringLiteral("Contacts"), QStringLiteral("ByContactName"));
    tsContacts = source("tsContacts", tContacts);
    tTrainingDetails = detail("tTrainingDetails", QStringLiteral("TrainingDetails"), QStringLiteral("ByCompletionDate"));
    displayFormat(tTrainingDetails);
    tsTrainingDetails = source("tsTrainingDetails", tTrainingDetails);
    tTraining = table("tTraining", QStringLiteral("Training"));
    tsTraining = source("tsTraining", tTraining);
    tLeaveRules = table("tLeaveRules", QStringLiteral("LeaveRules"));
    tsLeaveRules = source("tsLeaveRules", tLeaveRules);
    m_datasets.append(qEmployee);
    Table1 = table("Table1", QStringLiteral("Employee"));
    DataSource1 = source("DataSource1", Table1);
    tBenefitDetails = detail("tBenefitDetails", QStringLiteral("BenefitDetails"));
    tBenefitDetails->setIndexFieldNames(QStringLiteral("SSN"));
    tsBenefitDetails = source("tsBenefitDetails", tBenefitDetails);
    tIncentives = detail("tIncentives", QStringLiteral("Incentives"), QStringLiteral("ByReceiveDate"));
    displayFormat(tIncentives);
    dsIncentives = source("dsIncentives", tIncentives);

    Database1->open();
}

EmployeeDataModule::~EmployeeDataModule()
{
    Database1->close();
}

void EmployeeDataModule::createEmployeeQuery()
{
    qEmployee = new Query(this);
    qEmployee->setObjectName(QStringLiteral("qEmployee"));
    qEmployee->setDatabase(Database1);
    qEmployee->setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM Employee"), QStringLiteral("WHERE 1=1"),
                       QStringLiteral("ORDER BY LastFirstName ASC")});
    qEmployee->setRequestLive(true);
    qEmployee->setCachedUpdates(true);
    qEmployee->setFilterCaseInsensitive(true);
    UpdateSQL1 = new UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    StatementBuilder(u"Employee").fillUpdateObject(*UpdateSQL1, employeeColumns());
    qEmployee->setUpdateObject(UpdateSQL1);
    qEmployee->beforeEdit().add(std::bind_front(&EmployeeDataModule::rememberKeys, this));
    connect(qEmployee, &Dataset::editStarted, this, [this] { announceStateChange(*qEmployee); });
    connect(qEmployee, &Dataset::scrolled, this, [this] { announceStateChange(*qEmployee); });
    qEmployee->updateError().add(std::bind_front(&EmployeeDataModule::reportEmployeeUpdateError, this));
    qsEmployee = new DataSource(qEmployee, this);
    qsEmployee->setObjectName(QStringLiteral("qsEmployee"));
}

Table *EmployeeDataModule::table(const char *name, const QString &tableName, const QString &index)
{
    auto *t = new Table(this);
    t->setObjectName(QLatin1String(name));
    t->setDatabase(Database1);
    t->setTableName(tableName);
    if (!index.isEmpty())
        t->setIndexName(index);
    m_datasets.append(t);
    return t;
}

Table *EmployeeDataModule::detail(const char *name, const QString &tableName, const QString &index)
{
    Table *t = table(name, tableName, index);
    t->setMasterSource(qsEmployee);
    t->setMasterFields(QStringLiteral("SSN"));
    return t;
}

DataSource *EmployeeDataModule::source(const char *name, Dataset *dataset)
{
    auto *s = new DataSource(dataset, this);
    s->setObjectName(QLatin1String(name));
    return s;
}

bool EmployeeDataModule::claimSecurityTable()
{
    // The alias itself, not dbUsers: the security tables always live in the user's own database.
    Database kodal;
    kodal.setDatabaseName(QStringLiteral("Kodal"));
    kodal.setAliasName(QStringLiteral("Kodal"));
    Table userInfo;
    userInfo.setObjectName(QStringLiteral("UCS_USERINFO"));
    userInfo.setDatabase(&kodal);
    userInfo.setTableName(QStringLiteral("UCS_USERINFO"));
    userInfo.setExclusive(true);
    widgets::ErrorTelling telling;
    // Only a real lock conflict is another user's doing; anything else is told as the database says it.
    telling.text = [](const DatabaseError &e) {
        return e.kind() == DatabaseError::Kind::Locked ? kUpdateBlocked : QString();
    };
    const bool opened = widgets::reportErrors(
        nullptr,
        [&] {
            kodal.open();
            userInfo.open();
        },
        telling);
    if (!opened)
        return false;
    // ADDITIONAL_INFO holds the record restriction; the catalog declares it a memo without a length limit,
    // so a restriction naming many departments always fits and there is nothing to restructure.
    userInfo.close();
    return true;
}

void EmployeeDataModule::openAllDatasets()
{
    for (Dataset *ds : std::as_const(m_datasets))
        ds->open();
}

void EmployeeDataModule::rememberKeys(Dataset &dataset)
{
    if (&dataset == qEmployee) {
        // Changes of the row that still wait in the cache were begun on the stored keys, remembered then;
        // the row now shows the user's new values, and taking those would let a changed SSN or Employee ID
        // pass for unchanged (no duplicate test, no cascade) on the next Apply.
        if (qEmployee->updatesPending())
            return;
        m_keyMemory.employeeId = textOf(dataset, "EmployeeID");
        m_keyMemory.ssn = textOf(dataset, "SSN");
    } else if (&dataset == tBenefits) {
        m_keyMemory.planType = textOf(dataset, "PlanType");
        m_keyMemory.planName = textOf(dataset, "PlanName");
    } else if (&dataset == tLocations) {
        m_keyMemory.locationName = textOf(dataset, "LocationName");
    } else if (&dataset == tProperty) {
        m_keyMemory.propertyId = textOf(dataset, "PropertyID");
        m_keyMemory.propertyDescription = textOf(dataset, "PropertyDescription");
    }
}

void EmployeeDataModule::announceStateChange(Dataset &)
{
    Q_EMIT employeeStateChanged();
}

void EmployeeDataModule::reportEmployeeUpdateError(Dataset &dataset, const DatabaseError &error, UpdateKind,
                                                   UpdateAction &action)
{
    Messages::beep();
    Messages::note(describeSaveError(error, dataset, QStringLiteral("employee")));
    action = UpdateAction::Abort;
}

void EmployeeDataModule::setDisplayFormats(Dataset &dataset)
{
    setFloatFormats(dataset);
}

} // namespace kodal::employees
