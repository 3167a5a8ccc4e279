#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class PropertyPage;
}

namespace kodal::employees {

// The editor's Property Assignments page ("tsProperty"): the company property assigned to the employee
// and its return.
class PropertyPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PropertyPage)

public:
    explicit PropertyPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~PropertyPage() override;

    // Copies the chosen item's identification, description and location into the row and posts it. An
    // item that is not in the property list (renamed or deleted since) is refused naming it, and a refused
    // post is told as a duplicate; either way the property box takes the focus.
    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    void focusPropertyName();

    std::unique_ptr<Ui::PropertyPage> m_ui;
};

} // namespace kodal::employees
