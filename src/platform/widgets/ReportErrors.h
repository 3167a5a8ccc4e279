#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kodal::data {
class DatabaseError;
}

namespace kodal::widgets {

// How reportErrors tells a database error. The defaults suit most actions: an error box with the database's
// own text.
struct ErrorTelling
{
    // The window's own words for an error (a duplicate key, a lock held by another user); an empty answer,
    // or no function, keeps the database's text.
    std::function<QString(const data::DatabaseError &)> text{};
    // A value the database does not take (a validation error) is the user's to mend: a warning box.
    bool refusalAsWarning = false;
    // The box beeps, as an entry that refuses what was typed does.
    bool beep = false;
    // Run once the box is closed, to put the window where the user can mend the error; not after an abort.
    std::function<void(const data::DatabaseError &)> afterwards{};
};

// The one error path of a user's action: runs `action` and returns whether it completed. A
// data::DatabaseError is told through the message routine over `parent` (with any wait cursor lifted while
// the box is up); the silent abort data::Abort, a veto whose handler has said why, is passed over. Both
// return false. Anything else is a fault of the program, not of the data, and is not caught here: a
// FormBindingError (a form that does not fit its data module) or another std::exception goes on to the
// caller, so tests see it rather than a box that hides it.
bool reportErrors(QWidget *parent, const std::function<void()> &action, const ErrorTelling &telling = {});

} // namespace kodal::widgets
