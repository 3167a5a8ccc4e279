#pragma once

class QWidget;

namespace kodal::widgets {

// Before a command acts (Apply, Next, Finished, a page change, by mouse, key or shortcut), every entry of
// `window` hands the text it holds to its field, as leaving the entry would: a box being typed in stores
// its text (and offers a new pick-list value), a date entry its date. False when a date entry holds a text
// that is no date: the entry has raised its bad-date event (the message, the focus back in the entry), and
// the command must not act.
bool commitPendingEntries(QWidget &window);

} // namespace kodal::widgets
