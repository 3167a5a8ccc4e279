/*
 * Holds the template and its undo stack. Each edit is kept as whole copies of the template before
 * and after, and undo or redo puts one of them back in place.
 */
#include "platform/report/designer/TemplateDocument.h"

#include <QUndoCommand>

namespace kodal::report {

class TemplateChange : public QUndoCommand
{
public:
    TemplateChange(TemplateDocument &document, const QString &description, ReportTemplate before,
                   ReportTemplate after)
        : QUndoCommand(description), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    // Both go through replace, so views receive changed on undo and redo just as on any edit.
    void undo() override { m_document.replace(m_before); }
    void redo() override { m_document.replace(m_after); }

private:
    TemplateDocument &m_document;
    ReportTemplate m_before;
    ReportTemplate m_after;
};

TemplateDocument::TemplateDocument(QObject *parent) : QObject(parent) {}

void TemplateDocument::reset(const ReportTemplate &report)
{
    // History is cleared before the template is swapped, so no step can bring back a template from
    // before the reset.
    m_undo.clear();
    m_report = report;
    m_undo.setClean();
    emit changed();
}

bool TemplateDocument::change(const QString &description, const std::function<void(ReportTemplate &)> &edit)
{
    ReportTemplate after = m_report;
    edit(after);
    if (after == m_report)
        return false;
    // QUndoStack::push calls redo at once, which puts `after` in place and emits changed; that is
    // why m_report is not assigned here.
    m_undo.push(new TemplateChange(*this, description, m_report, std::move(after)));
    return true;
}

void TemplateDocument::replace(const ReportTemplate &report)
{
    m_report = report;
    emit changed();
}

} // namespace kodal::report
