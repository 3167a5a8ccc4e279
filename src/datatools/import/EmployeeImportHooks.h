#pragma once

#include "employees/rules/CalculatedFields.h"
#include "platform/import/ImportRun.h"

#include <optional>

class QWidget;

namespace kodal::datatools {

// The program's side of an import into Employee: the fields it derives itself are not offered for mapping
// and are written with each row as the calculated-fields pass derives them (with the "Main Location" row
// when a row got that location), a row with an empty SSN is dropped after asking whether to go on, and a
// written row marks the data changed.
class EmployeeImportHooks : public import::ImportHooks
{
public:
    explicit EmployeeImportHooks(QWidget *parent = nullptr) : m_parent(parent) {}

    bool hideField(const QString &table, const QString &field) override;
    void beforeFieldAssign(const QString &field, data::FieldType type, int size, QString &value) override;
    void beforePost(bool &cancelRow, bool &cancelImport) override;
    void afterPost(bool &cancelImport) override;
    QStringList filledFields(const QString &table, const QStringList &mapped) override;
    void fillFields(QVariantList &values, QVariantList &filled) override;
    void beforeCommit(data::Database &database) override;

    bool dataChanged() const { return m_dataChanged; }
    void clearDataChanged() { m_dataChanged = false; }

    // The target of the import: Employee, SSN mapped and never empty, SSN and Employee ID never repeated.
    static import::ImportTarget target();

private:
    QWidget *m_parent;
    bool m_ssnMissing = false;
    bool m_dataChanged = false;
    std::optional<employees::CalculatedFieldsFiller> m_calculated;
    bool m_rowGetsMainLocation = false; // the row being written
    bool m_gaveMainLocation = false;    // a row written
};

} // namespace kodal::datatools
