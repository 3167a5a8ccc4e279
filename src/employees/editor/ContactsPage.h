/*
 * Declares the contacts page, which adds its own form and Apply step to the detail page base.
 */
#pragma once

#include "employees/editor/DetailPage.h"

#include <memory>

namespace Ui {
class ContactsPage;
}

namespace kodal::employees {

// The editor's Contacts page ("tsEmergencyContacts").
class ContactsPage : public DetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactsPage)

public:
    explicit ContactsPage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~ContactsPage() override;

    bool applyStep(data::Table &table) override;

protected:
    void buildUi() override;

private:
    // Null until build() creates the form.
    std::unique_ptr<Ui::ContactsPage> m_ui;
};

} // namespace kodal::employees
