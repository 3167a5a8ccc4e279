#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class PropertyPage;
}

namespace kodal::employees {

// The editor's Property Assignments page ("tsProperty").
class PropertyPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PropertyPage)

public:
    explicit PropertyPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~PropertyPage() override;

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::PropertyPage> m_ui;
};

} // namespace kodal::employees
