/*
 * Keeps the Lookups table and its source for one window, on the same database as the applicant
 * data module. It also supplies a binder that resolves a form's source names, taking tsLookups
 * from here and any other name from the module's own sources.
 */
#include "applicants/data/ApplicantLookups.h"

#include "applicants/data/ApplicantDataModule.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/widgets/ReportErrors.h"

#include <QWidget>

namespace kodal::applicants {

ApplicantLookups::ApplicantLookups(const ApplicantDataModule &module, QWidget *window)
    : QObject(window), m_module(module), m_table(new data::Table(this))
{
    m_table->setObjectName(QStringLiteral("tLookups"));
    // Shares the applicant table's database rather than opening one of its own.
    m_table->setDatabase(module.tApplicants->database());
    m_table->setTableName(QStringLiteral("Lookups"));
    m_table->setFilterCaseInsensitive(true);
    m_source = new data::DataSource(m_table, this);
    m_source->setObjectName(QStringLiteral("tsLookups"));
    // A failed open is reported over the window, and construction still finishes with the table
    // closed.
    widgets::reportErrors(window, [this] { m_table->open(); });
}

ApplicantLookups::~ApplicantLookups() = default;

widgets::FormBinder ApplicantLookups::binder() const
{
    return widgets::FormBinder([this](const QString &name) -> data::DataSource * {
        if (name == m_source->objectName())
            return m_source;
        // Looks only among the module's direct children by object name, such as tsExperience; an
        // unknown name gives null.
        return m_module.findChild<data::DataSource *>(name, Qt::FindDirectChildrenOnly);
    });
}

} // namespace kodal::applicants
