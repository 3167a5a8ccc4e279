#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class TrainingPage;
}

namespace kodal::employees {

// The editor's Training/Skills page ("tsTraining"). The row names a training type of the company by group
// and name, chosen from lists filled when they drop down; applying the row takes the type's renewal period,
// pay shares and required hours.
class TrainingPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainingPage)

public:
    explicit TrainingPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~TrainingPage() override;

    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    QStringList groupItems();
    QStringList nameItems();
    void groupChanged();

    std::unique_ptr<Ui::TrainingPage> m_ui;
};

} // namespace kodal::employees
