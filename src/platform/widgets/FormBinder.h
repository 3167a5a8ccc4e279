#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class QObject;
class QWidget;

namespace kodal::data {
class DataSource;
} // namespace kodal::data

namespace kodal::widgets {

// A form that cannot be bound: it names a data source that does not exist, gives a source to a widget that
// is no data-aware control, or binds a control without naming its field. A fault of the form, not of the
// user's data; message() lists every fault found, one per line.
class FormBindingError : public std::logic_error
{
public:
    explicit FormBindingError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Binds the data-aware controls of a Designer form to data sources, once the form's setupUi has run. A
// control names its source by the dynamic property "dataSource" (the source's objectName, such as
// "qsEmployee") and its field by its dataField property; a lookup combo names the source of its list by
// "listSource"; a data grid takes "dataSource" too.
class FormBinder
{
public:
    // The data source of a name, or null when there is none.
    using SourceLookup = std::function<data::DataSource *(const QString &name)>;

    static constexpr const char *DataSourceProperty = "dataSource";
    static constexpr const char *ListSourceProperty = "listSource";

    explicit FormBinder(SourceLookup lookup);
    // Looks sources up among the DataSource objects `module` owns (a data module), by objectName. The
    // module must outlive the binder.
    explicit FormBinder(const QObject &module);

    // Binds every widget of `form`, the form itself included, that names a source. The whole form is checked
    // first: when anything is wrong, FormBindingError lists all of it and no control is bound.
    void bind(QWidget &form) const;

private:
    SourceLookup m_lookup;
};

} // namespace kodal::widgets
