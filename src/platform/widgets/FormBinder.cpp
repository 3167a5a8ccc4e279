/*
 * Binds a form's widgets to data sources in two passes. A Checker walks the form and each of its
 * descendant widgets, resolves the names in their dataSource and listSource properties through the
 * binder's lookup, and records each fault as one line. Only when no widget has a fault does bind()
 * hand out the sources; otherwise it throws and no control is bound.
 */
#include "platform/widgets/FormBinder.h"

#include "platform/data/DataSource.h"
#include "platform/widgets/BoundControl.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DataGrid.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace kodal::widgets {

namespace {

// A widget that passed its check, with the sources it names; a source stays null only when the
// widget does not set that property.
struct Binding
{
    QWidget *widget = nullptr;
    data::DataSource *source = nullptr;
    data::DataSource *listSource = nullptr;
};

// The name a fault line uses: the object name, or the class name (such as QLineEdit) when the
// widget has none.
QString describe(const QWidget &widget)
{
    const QString name = widget.objectName();
    return name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name;
}

// Collects the faults of one widget and, when it has none, what it binds to.
class Checker
{
public:
    Checker(const FormBinder::SourceLookup &lookup, const QWidget &form) : m_lookup(lookup), m_form(form) {}

    // A widget with neither property set is skipped. Every check runs even after a fault, so one
    // widget can add several lines.
    void check(QWidget &widget)
    {
        const QVariant sourceName = widget.property(FormBinder::DataSourceProperty);
        const QVariant listName = widget.property(FormBinder::ListSourceProperty);
        if (!sourceName.isValid() && !listName.isValid())
            return;
        // Counting the faults before and after lets the widget be kept only when none of its own
        // checks added a line.
        const qsizetype faultsBefore = m_faults.size();
        Binding binding{&widget};
        if (sourceName.isValid())
            binding.source = resolve(widget, FormBinder::DataSourceProperty, sourceName.toString());
        if (listName.isValid())
            binding.listSource = resolve(widget, FormBinder::ListSourceProperty, listName.toString());

        // A data grid takes a source without being a BoundControl, so it is the one other kind of
        // widget allowed a dataSource.
        auto *bound = dynamic_cast<BoundControl *>(&widget);
        if (sourceName.isValid() && !bound && !qobject_cast<DataGrid *>(&widget))
            fault(widget, QStringLiteral("has a data source but is no data-aware control"));
        if (sourceName.isValid() && bound && bound->dataField().isEmpty())
            fault(widget, QStringLiteral("has a data source but no dataField"));
        if (listName.isValid() && !qobject_cast<DBLookupCombo *>(&widget))
            fault(widget, QStringLiteral("has a list source but is no lookup combo box"));
        if (m_faults.size() == faultsBefore)
            m_bindings.append(binding);
    }

    const QStringList &faults() const { return m_faults; }
    const QList<Binding> &bindings() const { return m_bindings; }

private:
    data::DataSource *resolve(const QWidget &widget, const char *property, const QString &name)
    {
        // An empty name counts as missing without calling the lookup. In both cases the fault
        // quotes the property and the name, and null comes back.
        data::DataSource *source = name.isEmpty() ? nullptr : m_lookup(name);
        if (!source)
            fault(widget, QStringLiteral("names the %1 \"%2\", which does not exist")
                              .arg(QLatin1String(property), name));
        return source;
    }

    void fault(const QWidget &widget, const QString &what)
    {
        // A form f with a field-less edit e gives "f: e has a data source but no dataField."
        m_faults.append(QStringLiteral("%1: %2 %3.").arg(describe(m_form), describe(widget), what));
    }

    // Held by reference: the checker lives only inside bind(), while the binder's lookup and the
    // form outlive it.
    const FormBinder::SourceLookup &m_lookup;
    const QWidget &m_form;
    QStringList m_faults;
    QList<Binding> m_bindings;
};

} // namespace

FormBindingError::FormBindingError(const QString &message) : std::logic_error(message.toStdString()) {}

FormBinder::FormBinder(SourceLookup lookup) : m_lookup(std::move(lookup)) {}

// The lambda holds the module by reference, and findChild searches all of the module's descendants
// by object name.
FormBinder::FormBinder(const QObject &module)
    : m_lookup([&module](const QString &name) { return module.findChild<data::DataSource *>(name); })
{
}

void FormBinder::bind(QWidget &form) const
{
    Checker checker(m_lookup, form);
    checker.check(form);
    for (QWidget *widget : form.findChildren<QWidget *>())
        checker.check(*widget);
    // The throw comes before any binding, so a form with a single fault is left wholly unbound.
    if (!checker.faults().isEmpty())
        throw FormBindingError(checker.faults().join(u'\n'));

    for (const Binding &binding : checker.bindings()) {
        // A lookup box gets its list first, so the value it then shows is found in the list.
        if (binding.listSource)
            qobject_cast<DBLookupCombo *>(binding.widget)->setListSource(binding.listSource);
        // The check kept a listSource only on a DBLookupCombo, and a dataSource only on a
        // BoundControl or a DataGrid, so the casts here find their type. A widget with only a list
        // is done.
        if (!binding.source)
            continue;
        if (auto *bound = dynamic_cast<BoundControl *>(binding.widget))
            bound->setDataSource(binding.source);
        else
            qobject_cast<DataGrid *>(binding.widget)->setDataSource(binding.source);
    }
}

} // namespace kodal::widgets
