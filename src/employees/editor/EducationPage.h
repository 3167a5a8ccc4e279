/*
 * Declares the education page, which adds its own form and Apply step to the detail page base.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class EducationPage;
}

namespace kodal::employees {

// The editor's Education page ("tsEducation").
class EducationPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EducationPage)

public:
    explicit EducationPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~EducationPage() override;

    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    // Null until build() creates the form.
    std::unique_ptr<Ui::EducationPage> m_ui;
};

} // namespace kodal::employees
