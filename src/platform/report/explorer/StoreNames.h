#pragma once

#include "platform/report/explorer/ReportStore.h"

#include <QStringList>

#include <algorithm>
#include <optional>

// The naming rules the store shares between folders and reports.
namespace kodal::report {

enum class NameKind { Folder, Report };

// Whether `name` (trimmed) matches one of `taken`, letter case aside.
bool isNameTaken(const QString &name, const QStringList &taken);

// `base`, or when that is taken, "base (n)" with the first free n from 2 up.
QString firstFreeName(const QString &base, const QStringList &taken);

// Why `name` cannot be used where `taken` are the sibling names: empty, too long for the column, or taken.
// `oldName` is the current name of what is renamed (empty for something new); the messages name it.
std::optional<StoreRefusal> nameRefusal(NameKind kind, const QString &caption, const QString &name,
                                        const QString &oldName, const QStringList &taken);

// Sorts by name without regard to letter case; equal names keep the order of their ids.
template <typename T> void sortByName(QList<T> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.id < b.id;
    });
}

} // namespace kodal::report
