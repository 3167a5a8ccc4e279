#pragma once

#include "platform/report/designer/TemplateDocument.h"

#include <QDialog>

#include <memory>

namespace kodal::report {

namespace Ui {
class GroupsDialog;
}

// The template's groups, outermost first: add, remove, reorder, the break field (one of the main view's
// fields), new page and keep together. OK applies them in one undoable change that also gives each group
// its header and footer band and takes away the bands of groups removed; a group with no break field is
// refused.
class GroupsDialog : public QDialog
{
    Q_OBJECT
public:
    // `breakFields`: the main view's field names.
    GroupsDialog(TemplateDocument &document, const QStringList &breakFields, QWidget *parent = nullptr);
    ~GroupsDialog() override;

    void accept() override;

    // The bands of `report` made to match its groups: a header and a footer per group (kept where they
    // exist, new ones empty), headers outermost first before the detail, footers innermost first after it.
    static void arrangeGroupBands(ReportTemplate &report);

private:
    void fillList();
    void rowChosen();
    void addGroup();
    void removeGroup();
    void moveGroup(int by);
    void storeEdits();
    void updateButtons();

    std::unique_ptr<Ui::GroupsDialog> m_ui;
    TemplateDocument &m_document;
    QList<Group> m_groups;
    bool m_filling = false;
};

} // namespace kodal::report
