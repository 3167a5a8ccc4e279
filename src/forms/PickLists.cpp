#include "forms/PickLists.h"

#include "platform/data/Dataset.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ReportErrors.h"

#include <QLocale>

#include <utility>

namespace kodal::forms {

namespace {

// The list's spelling of a value, found without regard to case; empty when the list lacks it.
QString listedValue(data::Dataset &lookups, const QString &list, const QString &value)
{
    // Asked of the table, not of the rows the lookup dataset shows now: its filter may name another list.
    const QVariant found = data::SqlCommand::scalar(
        *lookups.database(),
        QStringLiteral(
            "SELECT ItemName FROM Lookups WHERE LOWER(ItemLink) = LOWER(?) AND LOWER(ItemName) = LOWER(?)"),
        {list, value});
    return found.toString();
}

void appendItem(data::Dataset &lookups, const QString &list, const QString &value)
{
    lookups.append();
    lookups.fieldByName(u"ItemLink")->setValue(list);
    lookups.fieldByName(u"ItemName")->setValue(value);
    lookups.post();
}

} // namespace

QString lookupListName(const QString &dataField, const QString &boxName)
{
    if (dataField == QLatin1String("Citizenship"))
        return QStringLiteral("Country");
    if (dataField == QLatin1String("Supervisor"))
        return QStringLiteral("Supervisor");
    return boxName;
}

QString capitalizeWords(const QString &text)
{
    const QLocale locale;
    QString result;
    result.reserve(text.size());
    bool raise = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One character, which may be a surrogate pair.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, length);
        result += raise ? locale.toUpper(c) : c;
        raise = c == QLatin1String(" ") || c == QLatin1String(",");
        i += length - 1;
    }
    return result;
}

void filterLookups(widgets::DBLookupCombo *box, data::Dataset *lookups)
{
    if (!box || !lookups)
        return;
    QString list = lookupListName(box->dataField(), box->objectName());
    list.replace(QLatin1Char('\''), QLatin1String("''"));
    lookups->setFilter(QStringLiteral("ItemLink = '%1'").arg(list));
    lookups->setFiltered(true);
}

bool addLookupItem(widgets::DBLookupCombo *box, data::Dataset *lookups, const QString &text)
{
    if (!box || !lookups || !lookups->database() || text.trimmed().isEmpty())
        return false;
    const QString value = capitalizeWords(text);
    const QString list = lookupListName(box->dataField(), box->objectName());
    const bool added = widgets::reportErrors(box, [&] {
        const QString listed = listedValue(*lookups, list, value);
        box->setValue(listed.isEmpty() ? value : listed);
        if (listed.isEmpty())
            appendItem(*lookups, list, value);
    });
    // The shared lookup table must not stay half-way in an insert that every box would then see.
    if (!added)
        lookups->cancel();
    return added;
}

void HeldListValues::hold(widgets::DBLookupCombo *box, data::Dataset *lookups, const QString &text)
{
    if (!box || !lookups || !lookups->database() || text.trimmed().isEmpty())
        return;
    const QString value = capitalizeWords(text);
    const QString list = lookupListName(box->dataField(), box->objectName());
    QString listed;
    if (!widgets::reportErrors(box, [&] { listed = listedValue(*lookups, list, value); }))
        return;
    box->setValue(listed.isEmpty() ? value : listed);
    if (listed.isEmpty())
        m_held.append({box, list, value});
}

void HeldListValues::store(data::Dataset *lookups)
{
    const QList<Held> held = std::exchange(m_held, {});
    if (!lookups || !lookups->database())
        return;
    for (const Held &h : held) {
        // A box that no longer shows the value: its row was cancelled or changed again meanwhile.
        if (!h.box || h.box->currentText() != h.value)
            continue;
        const bool added = widgets::reportErrors(h.box, [&] {
            if (listedValue(*lookups, h.list, h.value).isEmpty())
                appendItem(*lookups, h.list, h.value);
        });
        if (!added)
            lookups->cancel();
    }
}

} // namespace kodal::forms
