#pragma once

// A small edit window built on the edit-form pattern, used only by the tests to drive the pattern end to
// end: a location page (name and ID required, a city pick list, the list of locations) and a plan page
// with a date.

#include "forms/FormRoutines.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/EditFormBase.h"
#include "platform/widgets/DBDateEdit.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::test {

class DemoEditForm : public forms::EditFormBase
{
public:
    explicit DemoEditForm(QWidget *parent = nullptr) : forms::EditFormBase(parent)
    {
        setObjectName(QStringLiteral("frmDemo"));
        using namespace kodal::widgets;
        employees::EmployeeDataModule &dm = *employees::dmMaster;
        pages = new PageControl(this);
        pages->setObjectName(QStringLiteral("nbkMain"));
        auto *location = new QWidget;
        location->setObjectName(QStringLiteral("tsLocation"));
        auto *entries = new QVBoxLayout(location);
        name = entry(location, "LocationName", dm.tsLocations);
        id = entry(location, "LocationID", dm.tsLocations);
        city = new DBLookupCombo(location);
        city->setObjectName(QStringLiteral("City"));
        city->setDataSource(dm.tsLocations);
        city->setDataField(QStringLiteral("City"));
        city->setListSource(dm.tsLookups);
        city->setListField(QStringLiteral("ItemName"));
        grid = new DataGrid(location);
        grid->setObjectName(QStringLiteral("grdLocations"));
        GridColumn column;
        column.fieldName = QStringLiteral("LocationName");
        column.heading = QStringLiteral("Location");
        grid->setColumns({column});
        grid->setDataSource(dm.tsLocations);
        grid->setMultiSelect(true);
        for (QWidget *w : std::initializer_list<QWidget *>{name, id, city, grid})
            entries->addWidget(w);
        auto *plan = new QWidget;
        plan->setObjectName(QStringLiteral("tsPlan"));
        auto *planColumn = new QVBoxLayout(plan);
        expiration = new DBDateEdit(plan);
        expiration->setObjectName(QStringLiteral("edtExpiration"));
        expiration->setDataSource(dm.tsBenefits);
        expiration->setDataField(QStringLiteral("Expiration"));
        planColumn->addWidget(expiration);
        pages->addPage(location, QStringLiteral("Location"));
        pages->addPage(plan, QStringLiteral("Plan"));
        body()->addWidget(pages);
        bindEntries();
        SetFormFunctions();
    }

    widgets::PageControl *pages = nullptr;
    widgets::DBEdit *name = nullptr;
    widgets::DBEdit *id = nullptr;
    widgets::DBLookupCombo *city = nullptr;
    widgets::DataGrid *grid = nullptr;
    widgets::DBDateEdit *expiration = nullptr;

protected:
    QList<data::Dataset *> editDatasets() const override
    {
        return {employees::dmMaster->tLocations, employees::dmMaster->tBenefits};
    }

    void ApplyClick() override
    {
        if (forms::MissingRequiredField(pages->currentPage()))
            return;
        EditFormBase::ApplyClick();
    }

    void AddClick() override { employees::dmMaster->tLocations->append(); }
    void DeleteRecords() override { forms::DeleteSelectedRows(grid); }

    QWidget *keyControl(data::Dataset &dataset) const override
    {
        return &dataset == employees::dmMaster->tLocations ? name : nullptr;
    }

private:
    static widgets::DBEdit *entry(QWidget *parent, const char *field, data::DataSource *source)
    {
        auto *edit = new widgets::DBEdit(parent);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        edit->setDataSource(source);
        edit->setDataField(QLatin1String(field));
        edit->setProperty("tag", 19);
        return edit;
    }
};

} // namespace kodal::test
