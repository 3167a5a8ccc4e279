#pragma once

#include "platform/report/designer/TemplateDocument.h"

#include <QDialog>

#include <memory>

namespace kodal::report {

namespace Ui {
class PageSetupDialog;
}

// The page set-up of the template: paper (Letter, A4, Legal or a custom size in mm), orientation, the four
// margins in mm, the document name, printer and bin. OK applies it as one undoable change, or says which
// margins leave no room on the page.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    PageSetupDialog(TemplateDocument &document, QWidget *parent = nullptr);
    ~PageSetupDialog() override;

    void accept() override;

private:
    void paperChosen();
    void load(const PageSetup &page);
    PageSetup edited() const;
    // What makes the page unprintable (empty when nothing does), and the control to mend it in.
    QString fault(const PageSetup &page, QWidget *&mend) const;

    std::unique_ptr<Ui::PageSetupDialog> m_ui;
    TemplateDocument &m_document;
};

} // namespace kodal::report
