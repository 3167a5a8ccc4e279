#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ApplicantTracker;
}
namespace kodal::data {
class Database;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::applicants {

class ApplicantDataModule;

// The applicant tracker (component frmApplicantsSetup): the list of applicants by apply date, from which the
// user adds one (the new-applicant wizard), opens one (the applicant editor), deletes one with all its rows,
// or hires one through the main window's new-employee wizard. The applicants' data module lives exactly as
// long as this window.
class ApplicantTracker : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicantTracker)

public:
    // `commands` (may be null: no hiring then) is the main window; `hiringAllowed` is false while the
    // samples database is open, where nobody is hired.
    ApplicantTracker(data::Database &database, forms::MainCommands *commands, bool hiringAllowed,
                     QWidget *parent = nullptr);
    ~ApplicantTracker() override;

    ApplicantDataModule &dataModule() const { return *m_module; }

    // Delete: after confirmation, the current applicant and its rows in every applicant table. True when
    // they were deleted.
    bool deleteApplicant();
    // Hire: the current applicant becomes an employee through the new-employee wizard, and leaves the list
    // once the employee (with the education rows) has been saved. True when the applicant was hired.
    bool hireApplicant();

private:
    void addApplicant();
    void openApplicant();
    bool deleteBySsn(const QString &ssn);
    void updateStates();

    std::unique_ptr<Ui::ApplicantTracker> m_ui;
    std::unique_ptr<ApplicantDataModule> m_module;
    forms::MainCommands *m_commands;
};

// Opens the tracker modally over `parent` on the program's database and frees it when it closes.
void showApplicantTracker(data::Database &database, forms::MainCommands *commands, bool hiringAllowed,
                          QWidget *parent);

} // namespace kodal::applicants
