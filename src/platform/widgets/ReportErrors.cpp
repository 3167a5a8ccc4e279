/*
 * Runs a user action and turns a database failure into one message box. reportErrors catches the
 * exceptions and hands a DatabaseError to tell, which takes the text and box type from the
 * ErrorTelling and shows the box. Then the afterwards hook runs.
 */
#include "platform/widgets/ReportErrors.h"

#include "platform/data/DatabaseError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"

namespace kodal::widgets {

namespace {

void tell(QWidget *parent, const data::DatabaseError &error, const ErrorTelling &telling)
{
    QString text = telling.text ? telling.text(error) : QString();
    // A text function that answers empty falls back to the database's own message.
    if (text.isEmpty())
        text = error.message();
    // Only a validation error, and only with refusalAsWarning set, becomes a warning; every other
    // case is an error box.
    const bool refusal = error.kind() == data::DatabaseError::Kind::Validation;
    const ui::MessageType type =
        telling.refusalAsWarning && refusal ? ui::MessageType::Warning : ui::MessageType::Error;
    // A box the user must answer does not wait under the hourglass of the job that failed.
    const ui::OrdinaryCursor ordinary;
    ui::Messages::show(text, type, ui::MessageButton::Ok, parent, telling.beep);
}

} // namespace

bool reportErrors(QWidget *parent, const std::function<void()> &action, const ErrorTelling &telling)
{
    try {
        action();
        return true;
    } catch (const data::Abort &) {
        return false;
    } catch (const data::DatabaseError &error) {
        tell(parent, error, telling);
        if (telling.afterwards)
            telling.afterwards(error);
        return false;
    }
}

} // namespace kodal::widgets
