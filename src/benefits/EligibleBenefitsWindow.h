#pragma once

#include "benefits/EligibilityLists.h"

#include <QDialog>

#include <memory>

namespace Ui {
class EligibleBenefitsWindow;
}

namespace kodal::forms {
class MainCommands;
}
namespace kodal::data {
class Database;
class DataSource;
class Query;
} // namespace kodal::data

namespace kodal::benefits {

// The benefits eligibility window (component name "frmEligibleBenefits"): which employees are eligible for
// which plans and how each pair stands, in five views chosen with radio buttons and sorted by a click on a
// heading. Every build of a non-empty list refills the scratch table EligibleList with each pair's status.
// The Elections button (or a double-click on a row) opens the elections of the current row's employee and
// plan; the list reads the tables directly, so the user's record restriction does not apply to it.
class EligibleBenefitsWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EligibleBenefitsWindow)

public:
    // The window works on `database` (the database the program shows); `commands` are the main window's,
    // whose user decides who may rename the elections' user labels (none: nobody may).
    explicit EligibleBenefitsWindow(data::Database &database, forms::MainCommands *commands = nullptr,
                                    QWidget *parent = nullptr);
    ~EligibleBenefitsWindow() override;

    // The list ("qEligible") and its source ("qsEligible"), whose current row the elections window follows.
    data::Query &eligibleList() const { return *m_query; }
    data::DataSource &eligibleSource() const { return *m_source; }
    EligibilityView view() const;

    // Builds the list of the selected view in the current order (the radio buttons and headings do).
    void buildList();
    // Opens the elections of the current row; nothing while the list is empty.
    void openElections();

private:
    void connectControls();
    void setGridColumns();
    void headingClicked(const QString &fieldName);

    std::unique_ptr<Ui::EligibleBenefitsWindow> m_ui;
    data::Database &m_database;
    forms::MainCommands *m_commands;
    data::Query *m_query;
    data::DataSource *m_source;
    EligibilitySort m_sort;
};

} // namespace kodal::benefits
