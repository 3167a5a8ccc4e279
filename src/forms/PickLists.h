#pragma once

#include <QList>
#include <QPointer>
#include <QString>

namespace kodal::data {
class Dataset;
}
namespace kodal::widgets {
class DBLookupCombo;
}

namespace kodal::forms {

// Pick lists: every lookup box offers the values of one named list of the Lookups table (ItemLink the list,
// ItemName the value), and a value typed into a box that the list lacks is added to it.

// The list a lookup box uses: "Country" for a box on Citizenship, "Supervisor" for a box on Supervisor
// (both compared exactly), otherwise the box's own name, so every box of one name shares one list.
QString lookupListName(const QString &dataField, const QString &boxName);

// A typed value as the lists keep it: the first character and every character after a blank or a comma
// in upper case, the others as typed ("mcDONALD" becomes "McDONALD").
QString capitalizeWords(const QString &text);

// Points the lookup table `lookups` at the box's list (case-insensitive, as the table's filter options say).
// Nothing without a box or a table.
void filterLookups(widgets::DBLookupCombo *box, data::Dataset *lookups);

// Adds a typed value to the box's list, capitalised, and shows it in the box. A value the list already has
// in other case is chosen instead of added. When the database refuses the row, it is dropped, the
// database's message is shown and the typed text stays in the box. Returns whether the list holds the value.
bool addLookupItem(widgets::DBLookupCombo *box, data::Dataset *lookups, const QString &text);

// Values typed into lookup boxes that their lists lack, held until the row they were typed for is applied:
// a row cancelled leaves no value behind in a list.
class HeldListValues
{
public:
    // Shows the typed value in the box as the list will keep it (the list's spelling of a value it has in
    // other case, else capitalised) and holds it for the list.
    void hold(widgets::DBLookupCombo *box, data::Dataset *lookups, const QString &text);
    // Adds the held values that their boxes still show to their lists (the row was applied), then holds
    // nothing. A value the database refuses is dropped with its message.
    void store(data::Dataset *lookups);
    void drop() { m_held.clear(); }

private:
    struct Held
    {
        QPointer<widgets::DBLookupCombo> box;
        QString list;
        QString value;
    };
    QList<Held> m_held;
};

} // namespace kodal::forms
