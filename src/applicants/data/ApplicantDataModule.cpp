/*
 * Builds the applicant tables on one database, each with a data source named for the form
 * bindings, and wires the six detail tables to follow the applicant table's SSN. Every table is
 * made through table(), which records it in m_datasets in creation order. openAllDatasets walks
 * that list forwards, and the destructor walks it backwards. Two handlers hang on the tables:
 * beforeEdit on the applicant table keeps the SSN as it was before the edit, and each table's
 * opened signal sets money and decimal display formats on its fields.
 */
#include "applicants/data/ApplicantDataModule.h"

#include "platform/data/Database.h"
#include "platform/data/FieldType.h"

namespace kodal::applicants {

using namespace kodal::data;

ApplicantDataModule::ApplicantDataModule(Database &database, QObject *parent)
    : QObject(parent), m_database(database)
{
    setObjectName(QStringLiteral("dmApplicantsfrm"));
    // Made first, so it heads m_datasets and is opened before any detail table that follows it.
    tApplicants = table("tApplicants", QStringLiteral("ApplicantsPerInfo"));
    tApplicants->setIndexName(QStringLiteral("ByApplyDate"));
    // Runs before the edit changes anything, so the SSN kept is the stored one a later SSN change
    // is compared with.
    tApplicants->beforeEdit().add([this](Dataset &ds) { rememberSsn(ds); });
    // Must exist before the first detail() call, which points each detail's master source at it.
    tsApplicants = source("tsApplicants", tApplicants);
    // Experience and interviews follow the applicant over their keys, which begin with the SSN.
    tExperience = detail("tExperience", QStringLiteral("ApplicantsExperience"));
    tsExperience = source("tsExperience", tExperience);
    tEducation = detail("tEducation", QStringLiteral("ApplicantsEducation"), QStringLiteral("SSN"));
    tsEducation = source("tsEducation", tEducation);
    tJobInterest = detail("tJobInterest", QStringLiteral("ApplicantsJobInterest"), QStringLiteral("SSN"));
    tsJobInterest = source("tsJobInterest", tJobInterest);
    tReferences = detail("tReferences", QStringLiteral("ApplicantsReferences"), QStringLiteral("SSN"));
    tsReferences = source("tsReferences", tReferences);
    tInterviews = detail("tInterviews", QStringLiteral("ApplicantsNotes"));
    tsInterviews = source("tsInterviews", tInterviews);
    tTraining = detail("tTraining", QStringLiteral("ApplicantsTraining"), QStringLiteral("SSN"));
    tsTraining = source("tsTraining", tTraining);
}

ApplicantDataModule::~ApplicantDataModule()
{
    // The tables go with the module; the database stays open for the rest of the program.
    for (auto it = m_datasets.crbegin(); it != m_datasets.crend(); ++it)
        (*it)->close();
}

Table *ApplicantDataModule::table(const char *name, const QString &tableName)
{
    // Parented to the module, so Qt frees it with the module.
    auto *t = new Table(this);
    t->setObjectName(QLatin1String(name));
    t->setDatabase(&m_database);
    t->setTableName(tableName);
    // Pay and salaries show as the other windows show money, hours with two decimals.
    connect(t, &Dataset::opened, this, [this, t] { setDisplayFormats(*t); });
    m_datasets.append(t);
    return t;
}

Table *ApplicantDataModule::detail(const char *name, const QString &tableName, const QString &indexFieldNames)
{
    Table *t = table(name, tableName);
    // An empty list keeps the table's own index.
    if (!indexFieldNames.isEmpty())
        t->setIndexFieldNames(indexFieldNames);
    t->setMasterSource(tsApplicants);
    t->setMasterFields(QStringLiteral("SSN"));
    return t;
}

DataSource *ApplicantDataModule::source(const char *name, Dataset *dataset)
{
    auto *s = new DataSource(dataset, this);
    s->setObjectName(QLatin1String(name));
    return s;
}

void ApplicantDataModule::openAllDatasets()
{
    for (Dataset *ds : std::as_const(m_datasets))
        ds->open();
}

void ApplicantDataModule::rememberSsn(Dataset &dataset)
{
    const Field *ssn = dataset.findField(u"SSN");
    // A table without an SSN field leaves an empty string.
    m_oldApplicantSsn = ssn ? ssn->asString() : QString();
}

void ApplicantDataModule::setDisplayFormats(Dataset &dataset)
{
    // Only Float and Currency fields get a format; every other type keeps its own.
    for (const auto &field : dataset.fields()) {
        if (field->dataType() == FieldType::Float)
            field->setDisplayFormat(QStringLiteral("0.00"));
        else if (field->dataType() == FieldType::Currency)
            field->setDisplayFormat(QStringLiteral("$0.00"));
    }
}

} // namespace kodal::applicants
