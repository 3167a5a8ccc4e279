#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class TrainingPage;
}

namespace kodal::employees {

// The editor's Training/Skills page ("tsTraining").
class TrainingPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainingPage)

public:
    explicit TrainingPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~TrainingPage() override;

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::TrainingPage> m_ui;
};

} // namespace kodal::employees
