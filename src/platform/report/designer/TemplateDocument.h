#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace kodal::report {

// The template being designed, shared by the designer's tabs. Every change goes through change(), which
// keeps the template before and after on the undo stack, so undo and redo cover every kind of edit (layout,
// properties, data views, groups, page set-up) the same way.
class TemplateDocument : public QObject
{
    Q_OBJECT
public:
    explicit TemplateDocument(QObject *parent = nullptr);

    const ReportTemplate &report() const { return m_report; }

    // Starts over with `report` (a template opened or a new one): no undo history, not modified.
    void reset(const ReportTemplate &report);

    // Applies `edit` to a copy of the template and, when it changed anything, pushes the change as one undo
    // step named `description` ("Move", "Font", "Add Label"...). Returns false when nothing changed.
    bool change(const QString &description, const std::function<void(ReportTemplate &)> &edit);

    QUndoStack *undoStack() { return &m_undo; }

    bool isModified() const { return !m_undo.isClean(); }
    void setSaved() { m_undo.setClean(); }

signals:
    // The template changed (an edit, undo, redo or reset); views rebuild from report().
    void changed();

private:
    friend class TemplateChange;
    void replace(const ReportTemplate &report);

    ReportTemplate m_report;
    QUndoStack m_undo;
};

} // namespace kodal::report
