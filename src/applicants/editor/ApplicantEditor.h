#pragma once

#include "forms/EditFormBase.h"
#include "forms/HelpContexts.h"

#include <QPointer>

#include <memory>

namespace Ui {
class ApplicantEditor;
}

namespace kodal::data {
class Table;
} // namespace kodal::data
namespace kodal::forms {
class MainCommands;
}

namespace kodal::applicants {

class ApplicantDataModule;
class ApplicantLookups;

// The applicant record editor (component name "frmApplicants", caption "Applicants Properties"): one
// applicant at a time, on the data module's current applicant, with its detail rows on eight pages
// (General, Contact Info, Job Interest, Experience, Education, Training/Skills, References, Interviews).
// Apply stores what the page shown is editing; New adds a row on the five pages of detail rows; Cancel
// drops every edit of the applicant tables; the Delete key deletes a grid's selected row.
class ApplicantEditor : public forms::EditFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicantEditor)

public:
    enum Page { General, ContactInfo, JobInterest, Experience, Education, Training, References, Interviews };

    // `commands` (the main window's) gives the user's rights to rename labels; it may be null.
    ApplicantEditor(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent = nullptr);
    ~ApplicantEditor() override;

    void updateStates(QObject *sender = nullptr) override;
    void cancelEdits() override;
    // Whether the employer panel of the Experience page shows the employer's details.
    bool isEmployerExpanded() const { return m_employerExpanded; }
    // Switches the employer panel between its name only and all the employer's details.
    void toggleEmployerDetails();
    // Whether anything was stored while the window was open.
    bool savedAnything() const { return m_saved; }

protected:
    QList<data::Dataset *> editDatasets() const override;
    data::Database *database() const override;
    data::Dataset *lookupTable() const override;
    void apply() override;
    void addRecord() override;
    int helpContext() const override { return forms::help::Applicants; }
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (ApplicantEditor.cpp).
    void setUpNavigator();
    void setUpGrids();
    void watchControls();
    void showYearsOfExperience();
    void showStoredYears();
    void rememberFocus(QWidget *now);

    // The Apply steps (ApplicantEditorApply.cpp): false when the page's row was refused; the user has been
    // told why and the entry at fault has the focus.
    bool applyPage(int page);
    bool applyGeneral();
    bool applyJobInterest();
    bool applyExperience();
    bool postRow(data::Dataset &table, const char *focus);
    data::Table *pageTable(int page) const;
    void focusEntry(const char *name);

    ApplicantDataModule &m_module;
    forms::MainCommands *m_commands;
    std::unique_ptr<Ui::ApplicantEditor> m_ui;
    ApplicantLookups *m_lookups = nullptr;
    QPointer<QWidget> m_rememberedControl;
    bool m_employerExpanded = false;
    bool m_saved = false;
};

} // namespace kodal::applicants
