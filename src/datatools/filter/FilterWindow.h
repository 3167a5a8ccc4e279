#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QToolButton;

namespace Ui {
class FilterWindow;
}
namespace kodal::data {
class DataSource;
class Query;
} // namespace kodal::data

namespace kodal::datatools {

// The employee filter (component frmFilter, caption "Filter Employee List"): conditions built in the
// condition panel, tried on a sample of the employees, saved to and opened from filter files, and applied to
// the employee list. The sample reads the employees the list may show (the user's record restriction
// included), so every count it gives is one the list will show.
class FilterWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterWindow)

public:
    // `employees` is the list's query (qEmployee); `clearFilter` runs the main window's Clear Filter;
    // `filtersFolder` holds the filter files and LastSettings.flt.
    FilterWindow(data::Query &employees, std::function<void()> clearFilter, const QString &filtersFolder,
                 QWidget *parent = nullptr);
    ~FilterWindow() override;

    // The file name the last applied conditions are kept under.
    static inline const QString LastSettingsFile = QStringLiteral("LastSettings.flt");

    // The sample query (Table1).
    data::Query &sample() const { return *m_sample; }

    void setFilter();
    void clearFilter();
    void saveFilter();
    void openFilter();
    void apply();

Q_SIGNALS:
    // The list's filter changed by Apply (set or cleared): whoever shows its counts counts again.
    void filterApplied();

protected:
    // Every way of closing (Close, the close box, Escape) asks first while Apply is enabled.
    void reject() override;

private:
    void showButtonImages();
    void buildSample(data::Query &employees);
    void loadLastSettings();
    bool setSampleFilter();
    void showFilterResult();
    void showRefusal(const QString &message);
    bool sampleUsable() const;
    bool mayClose();
    void conditionChanged();

    std::unique_ptr<Ui::FilterWindow> m_ui;
    data::Query &m_employees;
    std::function<void()> m_clearFilter;
    QString m_filtersFolder;
    data::Query *m_sample;
    data::DataSource *m_source;
    bool m_loading = false;
};

} // namespace kodal::datatools
