/*
 * Declares the compensation page, which overrides the section choice, the entry-page switch and
 * the Apply step of the detail page base.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class CompensationPage;
}

namespace kodal::employees {

// The editor's Compensation (wages and incentives) page ("tsCompensation").
class CompensationPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompensationPage)

public:
    explicit CompensationPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~CompensationPage() override;

    const Section &currentSection() const override;
    void showEntryPage(const Section &section) override;
    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    // Null until build(); owns the generated form.
    std::unique_ptr<Ui::CompensationPage> m_ui;
};

} // namespace kodal::employees
