/*
 * Ties one control to one named field of a data source: source notifications become stateChanged
 * and dataChanged signals, and each user write goes through edit() and then the field's setter,
 * with every dataset action run through reportErrors. The field is looked up by name on each call,
 * never kept. m_writing is set only while the link itself writes, so the fieldChanged notification
 * that write causes is not echoed back to the control. The key tests are static and need no link.
 */
#include "platform/widgets/FieldLink.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/widgets/ReportErrors.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QWidget>

namespace kodal::widgets {

using data::Dataset;
using data::DataSource;
using data::Field;

namespace {
// QLineEdit's own default: no limit of ours.
constexpr int kNoLimit = 32767;
} // namespace

// As the control's child the link is destroyed with it; m_control also parents any error box.
FieldLink::FieldLink(QWidget *control) : QObject(control), m_control(control) {}

data::DataSource *FieldLink::dataSource() const
{
    return m_source.source();
}

void FieldLink::setDataSource(DataSource *source)
{
    if (!m_source.follow(source))
        return;
    if (source) {
        m_source.keep(connect(source, &DataSource::datasetReplaced, this, &FieldLink::refresh));
        // Forwarded signal to signal: the control hears every state change of the source.
        m_source.keep(connect(source, &DataSource::stateChanged, this, &FieldLink::stateChanged));
        m_source.keep(connect(source, &DataSource::dataSetChanged, this, &FieldLink::refresh));
        m_source.keep(connect(source, &DataSource::currentChanged, this, &FieldLink::refresh));
        // A null field is taken as a change of every field, so the control shows its value again.
        m_source.keep(connect(source, &DataSource::fieldChanged, this, [this](Field *f) {
            // The control's own write is already on screen; showing it again would move the cursor.
            if (!m_writing && (!f || f->fieldName().compare(m_fieldName, Qt::CaseInsensitive) == 0))
                Q_EMIT dataChanged();
        }));
        // A source that goes away leaves the control unbound.
        m_source.keep(connect(source, &QObject::destroyed, this, &FieldLink::refresh));
    }
    refresh();
}

void FieldLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    refresh();
}

void FieldLink::refresh()
{
    // State first, so entry rules (read-only, limit) are in place before the value is shown.
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

Dataset *FieldLink::dataset() const
{
    DataSource *source = m_source.source();
    return source ? source->dataset() : nullptr;
}

Field *FieldLink::field() const
{
    Dataset *ds = dataset();
    // An empty name never matches, and a closed dataset gives null even if the name exists.
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldLink::isEditing() const
{
    Dataset *ds = dataset();
    return ds && ds->isEditing();
}

bool FieldLink::canModify() const
{
    const Field *f = field();
    return f && !f->isReadOnly() && f->dataset()->canModify();
}

bool FieldLink::edit()
{
    DataSource *source = m_source.source();
    if (!source || !canModify())
        return false;
    bool editing = false;
    // Both must hold: run reports that no error occurred, while editing tells whether the source
    // agreed; autoEdit off while browsing gives false with no error shown.
    return run([source, &editing] { editing = source->edit(); }) && editing;
}

bool FieldLink::setValue(const QVariant &value)
{
    return write([&value](Field &f) { f.setValue(value); });
}

bool FieldLink::setText(const QString &text)
{
    return write([&text](Field &f) { f.setAsString(text); });
}

bool FieldLink::write(const std::function<void(Field &)> &assign)
{
    if (!edit())
        return false;
    Field *f = field();
    if (!f)
        return false;
    return run([this, f, &assign] {
        // The rollback restores the flag even when assign throws, so later notifications are not
        // muted.
        const QScopedValueRollback<bool> writing(m_writing, true);
        assign(*f);
    });
}

bool FieldLink::editForText(QLineEdit *entry, const QString &text)
{
    // Already editing: no row was appended, so the entry needs nothing back.
    if (isEditing())
        return true;
    if (!edit())
        return false;
    // Only an entry the append changed gets its text again, so an unchanged entry keeps its
    // cursor.
    if (entry->text() != text)
        entry->setText(text);
    return true;
}

void FieldLink::applyEntryLimit(QLineEdit *entry, int limit) const
{
    const Field *f = field();
    // With limit 0 a text field of size 40 gives 40; a numeric field, or a text field of size 0,
    // gives 32767.
    if (limit <= 0)
        limit = f && f->dataType() == data::FieldType::Text && f->size() > 0 ? f->size() : kNoLimit;
    // Setting the limit sets the text again, which would move the cursor under the user's hands.
    if (limit != entry->maxLength())
        entry->setMaxLength(limit);
}

bool FieldLink::run(const std::function<void()> &action)
{
    // Errors beep as well as show their message.
    return reportErrors(m_control, action, {.beep = true});
}

bool FieldLink::isEditKey(const QKeyEvent *event)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::Backspace,
    };
    for (QKeySequence::StandardKey key : editing) {
        if (event->matches(key))
            return true;
    }
    // Backspace and Delete count even with modifiers that no standard sequence above matches.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    // Other keys with Ctrl, Alt or Meta are shortcuts, not typing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Tab, Enter and Escape give non-printable text and do not count as edits.
    return !text.isEmpty() && text.at(0).isPrint();
}

bool FieldLink::isDropDownKey(const QKeyEvent *event)
{
    // F4 counts with any modifiers; Down only with Alt held.
    return event->key() == Qt::Key_F4 ||
           (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
}

} // namespace kodal::widgets
