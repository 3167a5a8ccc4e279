#include "platform/widgets/PendingEntries.h"

#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DBDateEdit.h"

#include <QWidget>

namespace kodal::widgets {

bool commitPendingEntries(QWidget &window)
{
    for (DBComboBox *box : window.findChildren<DBComboBox *>())
        box->commitPending();
    // The first date that is no date stops the command: one message, the focus in that entry.
    for (DBDateEdit *date : window.findChildren<DBDateEdit *>()) {
        if (date->isTextPending() && !date->commitText())
            return false;
    }
    return true;
}

} // namespace kodal::widgets
