#pragma once

#include "platform/report/designer/TemplateDocument.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace kodal::report {

// The page set-up of the template: paper (Letter, A4, Legal or a custom size in mm), orientation, the four
// margins in mm, the document name, printer and bin. OK applies it as one undoable change.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    PageSetupDialog(TemplateDocument &document, QWidget *parent = nullptr);

    void accept() override;

private:
    void paperChosen();
    void load(const PageSetup &page);
    PageSetup edited() const;

    TemplateDocument &m_document;
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QButtonGroup *m_orientation = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QLineEdit *m_documentName = nullptr;
    QComboBox *m_printer = nullptr;
    QLineEdit *m_bin = nullptr;
};

} // namespace kodal::report
