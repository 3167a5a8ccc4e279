#pragma once

#include "forms/HelpContexts.h"
#include "forms/WizardBase.h"

#include <QStringList>

#include <memory>

namespace Ui {
class NewApplicantWizard;
}
namespace kodal::forms {
class MainCommands;
}

namespace kodal::applicants {

class ApplicantDataModule;
class ApplicantLookups;

// The new-applicant wizard (component frmNewApplicant): six pages that build a new applicant row, and at
// Finished the applicant with its job-interest row, both in one transaction. The job-interest entries other
// than the two positions are not bound: they are written into the new job-interest row, and stay filled in
// for the next applicant when the user adds another.
class NewApplicantWizard : public forms::WizardBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewApplicantWizard)

public:
    // `commands` (may be null) makes the labels renamable.
    NewApplicantWizard(ApplicantDataModule &module, forms::MainCommands *commands, QWidget *parent = nullptr);
    ~NewApplicantWizard() override;

protected:
    data::Dataset &dataset() const override;
    QString headingPrefix() const override { return QStringLiteral("New Applicant Wizard - "); }
    QWidget *keyEntry() const override;
    data::Dataset *lookupTable() const override;
    int helpContext() const override { return forms::help::Applicants; }
    QLabel *nameLabel() const override;
    QString recordName() const override;
    ui::MessageType duplicateMessageType() const override { return ui::MessageType::Error; }

    void createRecord() override;
    SaveResult saveRecord() override;
    void deriveFields() override;

    void keyPressEvent(QKeyEvent *event) override;

private:
    void writeStartValues();
    void rememberEntries();
    void writeJobInterest();
    void restoreUnsavedRow(const QVariantList &values);

    ApplicantDataModule &m_module;
    std::unique_ptr<Ui::NewApplicantWizard> m_ui;
    ApplicantLookups *m_lookups = nullptr;
    QStringList m_remembered;
    bool m_defaultsWritten = false;
};

} // namespace kodal::applicants
