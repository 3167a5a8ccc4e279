/*
 * Gives every detail page a one-time build, a default Apply step and the shared check-then-post
 * routine, plus a helper that turns column literals into grid columns. build() runs buildUi once,
 * then signals the editor. checkAndPost stops on a missing required entry, posts through
 * reportErrors and, on refusal, brings the section's entry page forward.
 */
#include "employees/editor/DetailPage.h"

#include "forms/FormRoutines.h"
#include "platform/data/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::employees {

DetailPage::DetailPage(EmployeeDataModule &module, const QList<data::Table *> &tables, QWidget *parent)
    : QWidget(parent), m_module(module), m_tables(tables)
{
}

void DetailPage::build()
{
    if (m_built)
        return;
    // Set before buildUi, so a second build() from inside it or from a built() handler returns at
    // once.
    m_built = true;
    buildUi();
    // Emitted after buildUi, so the editor binds controls that already exist.
    Q_EMIT built();
}

DetailPage::~DetailPage() = default;

bool DetailPage::applyStep(data::Table &table)
{
    build();
    return checkAndPost(table, this);
}

bool DetailPage::checkAndPost(data::Table &table, QWidget *requiredOn, const Section *section)
{
    if (forms::missingRequiredField(requiredOn))
        return false;
    widgets::ErrorTelling telling;
    // Only a real key violation is a duplicate; any other refusal is told in the database's own words.
    telling.text = [](const data::DatabaseError &e) {
        return e.isKeyViolation() ? QStringLiteral("\r\nThis record already exists and cannot be applied.")
                                  : QString();
    };
    telling.beep = true;
    if (widgets::reportErrors(
            this, [&table] { table.post(); }, telling))
        return true;
    if (section) {
        showEntryPage(*section);
        // The key entry is found by objectName and focused only when it exists, is enabled and
        // accepts focus.
        auto *focus = findChild<QWidget *>(section->addFocus);
        if (focus && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

void DetailPage::setColumns(widgets::DataGrid &grid, std::initializer_list<Column> columns)
{
    QList<widgets::GridColumn> list;
    for (const Column &c : columns) {
        widgets::GridColumn column;
        column.fieldName = QLatin1String(c.field);
        column.heading = QLatin1String(c.heading);
        column.width = c.width;
        list.append(column);
    }
    grid.setColumns(list);
}

} // namespace kodal::employees
