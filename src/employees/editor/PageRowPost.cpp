#include "employees/editor/PageRowPost.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Table.h"
#include "platform/widgets/ReportErrors.h"

#include <QWidget>

namespace kodal::employees {

bool postPageRow(QWidget &page, data::Table &table, const QString &focus, const QString &duplicateText)
{
    widgets::ErrorTelling telling;
    // Only a real key violation is a duplicate; any other refusal is told in the database's own words.
    telling.text = [duplicateText](const data::DatabaseError &e) {
        return e.isKeyViolation() ? duplicateText : QString();
    };
    telling.beep = true;
    telling.afterwards = [&page, focus](const data::DatabaseError &) { focusEntry(page, focus); };
    return widgets::reportErrors(
        &page, [&table] { table.post(); }, telling);
}

void focusEntry(QWidget &page, const QString &name)
{
    auto *entry = page.findChild<QWidget *>(name);
    if (entry && entry->isEnabled() && entry->focusPolicy() != Qt::NoFocus)
        entry->setFocus(Qt::OtherFocusReason);
}

} // namespace kodal::employees
