#pragma once

#include "employees/data/KeyMemory.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UpdateSql.h"

#include <QObject>

namespace kodal::employees {

// The shared data module: the database "dbUsers" and every dataset over the employee and company tables,
// so that every window binds the same datasets and sees the same current employee.
class EmployeeDataModule : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeDataModule)

public:
    // Builds the components in the module's creation order and connects Database1 (throws DatabaseError
    // when the data directory cannot be used). The creation handler runs separately (claimSecurityTable).
    explicit EmployeeDataModule(QObject *parent = nullptr);
    ~EmployeeDataModule() override;

    // The creation handler: opens the security layer's per-user information table exclusively. Returns
    // false when the program must end (the reason has been shown).
    bool claimSecurityTable();

    // Every dataset of the module in creation order; loops over the module's datasets visit them so.
    QList<data::Dataset *> datasets() const { return m_datasets; }
    void openAllDatasets();

    // The keys of the rows being edited, as they were when each edit began.
    const KeyMemory &keyMemory() const { return m_keyMemory; }

    // Handlers.
    void rememberKeys(data::Dataset &dataset);
    void announceStateChange(data::Dataset &dataset);
    void reportEmployeeUpdateError(data::Dataset &dataset, const data::DatabaseError &error, data::UpdateKind kind,
                              data::UpdateAction &action);
    void setDisplayFormats(data::Dataset &dataset);

    data::Database *Database1 = nullptr;
    data::Table *tLeaveDetails = nullptr;
    data::DataSource *tsLeaveDetails = nullptr;
    data::DataSource *tsReviews = nullptr;
    data::Table *tReviews = nullptr;
    data::Table *tReporting = nullptr;
    data::DataSource *tsReporting = nullptr;
    data::DataSource *qsEmployee = nullptr;
    data::Table *tOrganization = nullptr;
    data::DataSource *tsOrganization = nullptr;
    data::Table *tBenefits = nullptr;
    data::DataSource *tsBenefits = nullptr;
    data::DataSource *tsWages = nullptr;
    data::Table *tWages = nullptr;
    data::Table *tPropertyDetails = nullptr;
    data::DataSource *tsPropertyDetails = nullptr;
    data::DataSource *tsProperty = nullptr;
    data::Table *tProperty = nullptr;
    data::Table *tTallies = nullptr;
    data::DataSource *tsTallies = nullptr;
    data::DataSource *tsLookups = nullptr;
    data::Table *tLookups = nullptr;
    data::DataSource *tsEducation = nullptr;
    data::Table *tEducation = nullptr;
    data::DataSource *tsLicenses = nullptr;
    data::Table *tLicenses = nullptr;
    data::DataSource *tsLocations = nullptr;
    data::Table *tLocations = nullptr;
    data::DataSource *tsContacts = nullptr;
    data::Table *tContacts = nullptr;
    data::Table *tTrainingDetails = nullptr;
    data::DataSource *tsTrainingDetails = nullptr;
    data::DataSource *tsTraining = nullptr;
    data::Table *tTraining = nullptr;
    data::Table *tLeaveRules = nullptr;
    data::DataSource *tsLeaveRules = nullptr;
    data::Query *qEmployee = nullptr;
    data::UpdateSql *UpdateSQL1 = nullptr;
    data::Table *Table1 = nullptr;
    data::DataSource *DataSource1 = nullptr;
    data::DataSource *tsBenefitDetails = nullptr;
    data::Table *tBenefitDetails = nullptr;
    data::Table *tIncentives = nullptr;
    data::DataSource *dsIncentives = nullptr;

Q_SIGNALS:
    // The employee query entered edit or moved: an open employee editor refreshes its buttons.
    void employeeStateChanged();

private:
    data::Table *table(const char *name, const QString &tableName, const QString &index = {});
    data::Table *detail(const char *name, const QString &tableName, const QString &index = {});
    data::DataSource *source(const char *name, data::Dataset *dataset);
    void createEmployeeQuery();

    QList<data::Dataset *> m_datasets;
    KeyMemory m_keyMemory;
};

} // namespace kodal::employees
