#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

#include <QObject>
#include <QString>

namespace kodal::data {
class Database;
}

namespace kodal::applicants {

// The applicants' data module (component dmApplicantsfrm): the seven applicant tables on the program's
// database, the applicant table as master and its six detail tables following the current applicant by
// SSN. It lives as long as the window that made it (the applicant tracker); the applicant editor and
// wizards, and the new-employee wizard during a hire, work on its current applicant.
class ApplicantDataModule : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicantDataModule)

public:
    // Builds the datasets, closed, on `database` (the employee data module's Database1); the database must
    // outlive the module.
    explicit ApplicantDataModule(data::Database &database, QObject *parent = nullptr);
    ~ApplicantDataModule() override;

    // Every dataset in the module's order; the SSN cascades visit the tables in it.
    QList<data::Dataset *> datasets() const { return m_datasets; }
    // Opens every dataset in that order: the applicants first, positioned on the first by apply date, then
    // the details of that applicant.
    void openAllDatasets();

    // The current applicant's SSN as it was when the row's last edit began (empty for an empty SSN);
    // appending a new applicant leaves it alone.
    QString oldApplicantSsn() const { return m_oldApplicantSsn; }

    data::Table *tApplicants = nullptr;
    data::DataSource *tsApplicants = nullptr;
    data::DataSource *tsExperience = nullptr;
    data::Table *tExperience = nullptr;
    data::DataSource *tsEducation = nullptr;
    data::Table *tEducation = nullptr;
    data::DataSource *tsJobInterest = nullptr;
    data::Table *tJobInterest = nullptr;
    data::DataSource *tsReferences = nullptr;
    data::Table *tReferences = nullptr;
    data::DataSource *tsInterviews = nullptr;
    data::Table *tInterviews = nullptr;
    data::DataSource *tsTraining = nullptr;
    data::Table *tTraining = nullptr;

private:
    data::Table *table(const char *name, const QString &tableName);
    data::Table *detail(const char *name, const QString &tableName, const QString &indexFieldNames = {});
    data::DataSource *source(const char *name, data::Dataset *dataset);
    void rememberSsn(data::Dataset &dataset);
    void setDisplayFormats(data::Dataset &dataset);

    data::Database &m_database;
    QList<data::Dataset *> m_datasets;
    QString m_oldApplicantSsn;
};

} // namespace kodal::applicants
