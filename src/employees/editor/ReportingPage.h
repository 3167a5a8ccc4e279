/*
 * Declares the Reporting tab sheet, a DetailPage that owns its generated form and overrides
 * buildUi, applyStep and showEntryPage.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class ReportingPage;
}

namespace kodal::employees {

// The editor's Reporting page ("tsReporting").
class ReportingPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportingPage)

public:
    explicit ReportingPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~ReportingPage() override;

    void showEntryPage(const Section &section) override;
    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    // Created by buildUi rather than by the constructor.
    std::unique_ptr<Ui::ReportingPage> m_ui;
};

} // namespace kodal::employees
