#pragma once

#include "platform/widgets/FormBinder.h"

#include <QObject>

namespace kodal::data {
class DataSource;
class Table;
} // namespace kodal::data

namespace kodal::applicants {

class ApplicantDataModule;

// The pick lists of an applicant window's lookup boxes: the program's Lookups table (tLookups, filtered
// without regard to case) and its source (tsLookups), open for as long as the window that owns them. The
// applicants' data module does not hold them: the tracker needs no lists, and a table opened only while a
// window uses it does not stand in the way of another copy of the program.
class ApplicantLookups : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicantLookups)

public:
    // Builds and opens the table on the module's database; a failure to open is told over `window`, whose
    // lookup boxes then list nothing.
    ApplicantLookups(const ApplicantDataModule &module, QWidget *window);
    ~ApplicantLookups() override;

    data::Table *table() const { return m_table; }
    data::DataSource *source() const { return m_source; }
    // Binds the window's form: tsLookups is this source, any other name a source of the data module.
    widgets::FormBinder binder() const;

private:
    const ApplicantDataModule &m_module;
    data::Table *m_table;
    data::DataSource *m_source;
};

} // namespace kodal::applicants
