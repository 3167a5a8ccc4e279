#include "company/ReferenceApply.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Dataset.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ReportErrors.h"

#include <QCoreApplication>

#include <QPointer>
#include <QWidget>

namespace kodal::company {

bool storeWithCascade(QWidget *window, data::Database &db, data::Dataset &row,
                      const std::function<void()> &carry, QWidget *focus)
{
    bool posted = false;
    widgets::ErrorTelling telling;
    telling.text = [](const data::DatabaseError &error) {
        return error.isKeyViolation()
                   ? QStringLiteral("\r\nThis record already exists and cannot be applied.")
                   : QString();
    };
    QPointer<QWidget> target = focus;
    telling.afterwards = [target](const data::DatabaseError &) {
        if (target)
            target->setFocus();
    };
    const ui::WaitCursor wait;
    const bool stored = widgets::reportErrors(
        window,
        [&] {
            data::Transaction transaction(db);
            // The copies first: a row that cannot be stored then leaves them as they were, and the row
            // stays in edit.
            carry();
            row.post();
            posted = true;
            transaction.commit();
        },
        telling);
    if (!stored && posted) {
        // The row left edit before its commit failed: it shows what is stored again.
        widgets::reportErrors(window, [&row] { row.refresh(); });
    }
    return stored;
}

} // namespace kodal::company
