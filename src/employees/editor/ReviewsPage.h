/*
 * Declares the Reviews tab sheet, a DetailPage that owns its generated form and overrides buildUi,
 * applyStep and showEntryPage.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class ReviewsPage;
}

namespace kodal::employees {

// The editor's Reviews page ("tsReviews").
class ReviewsPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReviewsPage)

public:
    explicit ReviewsPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~ReviewsPage() override;

    void showEntryPage(const Section &section) override;
    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    std::unique_ptr<Ui::ReviewsPage> m_ui;
};

} // namespace kodal::employees
