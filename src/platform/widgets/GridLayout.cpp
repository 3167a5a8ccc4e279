/*
 * Saves and restores a grid's column layout in an INI file. save clears the whole file and writes
 * one numbered "Columns" key per column, in the order given. load reads the keys back through
 * parseLine and readSaved, sorted by number, and matches each one to a designed column by field
 * name, ignoring case. It then lays the saved width and visibility over that column and puts each
 * designed column the file does not name back at its designed index. The lowercased names in
 * `named` stop a field from being taken twice.
 */
#include "platform/widgets/GridLayout.h"

#include "platform/system/IniFile.h"

#include <QSet>

#include <algorithm>

namespace kodal::widgets {

namespace {

const QString columnsSection = QStringLiteral("Columns");

struct SavedColumn
{
    int position = 0;
    QString fieldName;
    std::optional<int> width;
    std::optional<bool> visible;
};

// One "n=Field,width,shown" line; nothing when the line is not of that form.
std::optional<SavedColumn> parseLine(const QString &key, const QString &value)
{
    bool ok = false;
    SavedColumn saved;
    // The key is the display position. A key of 0, a negative or non-numeric key, or a value
    // without exactly three comma-separated parts rejects the whole line.
    saved.position = key.trimmed().toInt(&ok);
    const QStringList parts = value.split(QLatin1Char(','));
    if (!ok || saved.position < 1 || parts.size() != 3)
        return std::nullopt;
    saved.fieldName = parts.at(0).trimmed();
    if (saved.fieldName.isEmpty())
        return std::nullopt;
    // A bad width or shown flag drops only that part, and load keeps the designed value. For
    // example, "2=SSN,abc,0" keeps SSN's designed width but hides it.
    const int width = parts.at(1).trimmed().toInt(&ok);
    if (ok && width > 0 && width <= GridLayout::MaxWidth)
        saved.width = width;
    const QString shown = parts.at(2).trimmed();
    if (shown == QLatin1String("1") || shown == QLatin1String("0"))
        saved.visible = shown == QLatin1String("1");
    return saved;
}

std::vector<SavedColumn> readSaved(const QString &path)
{
    const system::IniFile ini(path);
    std::vector<SavedColumn> saved;
    for (const QString &key : ini.keys(columnsSection)) {
        if (auto column = parseLine(key, ini.readString(columnsSection, key)))
            saved.push_back(*column);
    }
    // The sort is stable, so keys that parse to the same number (such as "2" and "02") keep the
    // order keys() gave them, and load keeps the first of them.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const SavedColumn &a, const SavedColumn &b) { return a.position < b.position; });
    return saved;
}

qsizetype indexOfField(const QList<GridColumn> &columns, const QString &fieldName)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

bool GridLayout::save(const QString &path, const QList<GridColumn> &columns)
{
    system::IniFile ini(path);
    // Erasing every section first drops lines for columns no longer in the list; otherwise their
    // higher-numbered keys would still be read back.
    for (const QString &section : ini.sections())
        ini.eraseSection(section);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        ini.writeString(
            columnsSection, QString::number(i + 1),
            QStringLiteral("%1,%2,%3").arg(column.fieldName).arg(column.width).arg(column.visible ? 1 : 0));
    }
    return ini.save();
}

std::optional<QList<GridColumn>> GridLayout::load(const QString &path, const QList<GridColumn> &designed)
{
    QList<GridColumn> laidOut;
    QSet<QString> named;
    for (const SavedColumn &saved : readSaved(path)) {
        const qsizetype index = indexOfField(designed, saved.fieldName);
        const QString key = saved.fieldName.toLower();
        if (index < 0 || named.contains(key))
            continue;
        named.insert(key);
        GridColumn column = designed.at(index);
        column.width = saved.width.value_or(column.width);
        column.visible = saved.visible.value_or(column.visible);
        laidOut.append(column);
    }
    // Returns nothing rather than the bare designed list, so an unusable file is told apart from a
    // saved layout.
    if (laidOut.isEmpty())
        return std::nullopt;
    // A column the file does not know (one added to the grid since it was saved) keeps its designed place.
    for (qsizetype i = 0; i < designed.size(); ++i) {
        if (!named.contains(designed.at(i).fieldName.toLower()))
            laidOut.insert(std::min(i, laidOut.size()), designed.at(i));
    }
    return laidOut;
}

} // namespace kodal::widgets
