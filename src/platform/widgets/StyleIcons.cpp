#include "platform/widgets/StyleIcons.h"

#include <QHash>
#include <QWidget>

namespace kodal::widgets {

namespace {

using Key = QPair<const QStyle *, int>;

QHash<Key, QIcon> &cache()
{
    static QHash<Key, QIcon> icons;
    return icons;
}

} // namespace

QIcon standardIcon(const QWidget &widget, QStyle::StandardPixmap which)
{
    QStyle *style = widget.style();
    const Key key(style, int(which));
    auto &icons = cache();
    auto found = icons.constFind(key);
    if (found != icons.constEnd())
        return *found;
    if (!std::any_of(icons.keyBegin(), icons.keyEnd(), [style](const Key &k) { return k.first == style; })) {
        // A style that goes (a theme change, the application's end) takes its icons along, so a later style
        // at the same address never shows them.
        QObject::connect(style, &QObject::destroyed, [style] {
            cache().removeIf([style](const auto &entry) { return entry.key().first == style; });
        });
    }
    return *icons.insert(key, style->standardIcon(which, nullptr, &widget));
}

} // namespace kodal::widgets
