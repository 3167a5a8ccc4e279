/*
 * Holds the naming rules shared by folders and reports. A name matches a sibling when both are
 * equal after trimming, letter case aside. A free "base (n)" name is found by counting n up from
 * 2. A refusal is built for a name that is empty, longer than ReportStore::maxNameLength after
 * trimming, or taken.
 */
#include "platform/report/explorer/StoreNames.h"

namespace kodal::report {

bool isNameTaken(const QString &name, const QStringList &taken)
{
    const QString wanted = name.trimmed();
    return std::any_of(taken.cbegin(), taken.cend(), [&wanted](const QString &other) {
        return QString::compare(other.trimmed(), wanted, Qt::CaseInsensitive) == 0;
    });
}

QString firstFreeName(const QString &base, const QStringList &taken)
{
    QString name = base;
    // With "New Folder" and "new folder (2)" taken, this tries "New Folder (2)", finds it taken,
    // and returns "New Folder (3)".
    for (int n = 2; isNameTaken(name, taken); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

std::optional<StoreRefusal> nameRefusal(NameKind kind, const QString &caption, const QString &name,
                                        const QString &oldName, const QStringList &taken)
{
    const QString what = kind == NameKind::Folder ? QStringLiteral("folder") : QStringLiteral("report");
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return StoreRefusal(caption, QStringLiteral("You must type a %1 name.").arg(what));
    // Length is counted after trimming, in QString characters: 60 passes, 61 is refused.
    if (trimmed.size() > ReportStore::maxNameLength) {
        return StoreRefusal(caption, QStringLiteral("The %1 name '%2' is too long: a name has at most %3 "
                                                    "characters.")
                                         .arg(what, trimmed)
                                         .arg(ReportStore::maxNameLength));
    }
    if (!isNameTaken(trimmed, taken))
        return std::nullopt;
    // With no oldName the message says "create" and names the new name; otherwise it says "rename"
    // and names the old one.
    const QString verb = oldName.isEmpty() ? QStringLiteral("create") : QStringLiteral("rename");
    return StoreRefusal(caption, QStringLiteral("Cannot %1 '%2': A %3 with the name you specified already "
                                                "exists.\n\nSpecify a different %3 name.")
                                     .arg(verb, oldName.isEmpty() ? trimmed : oldName, what));
}

} // namespace kodal::report
