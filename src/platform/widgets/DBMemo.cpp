#include "platform/widgets/DBMemo.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/MemoEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

namespace kodal::widgets {

DBMemo::DBMemo(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    setReadOnly(true);
    QAction *open =
        addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Edit the text"));
    connect(open, &QAction::triggered, this, &DBMemo::openEditor);
    connect(m_link, &FieldLink::dataChanged, this, &DBMemo::showFieldValue);
}

data::DataSource *DBMemo::dataSource() const
{
    return m_link->dataSource();
}

void DBMemo::setDataSource(data::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBMemo::dataField() const
{
    return m_link->fieldName();
}

void DBMemo::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

QString DBMemo::memoText() const
{
    const data::Field *f = m_link->field();
    return f ? f->asString() : QString();
}

QString DBMemo::summaryOf(const QString &text)
{
    QString line = text.section(u'\n', 0, 0);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

void DBMemo::showFieldValue()
{
    setText(summaryOf(memoText()));
    setCursorPosition(0);
}

bool DBMemo::openEditor()
{
    const data::Field *f = m_link->field();
    if (!f)
        return false;
    const QString before = memoText();
    MemoEditorDialog dialog(f->displayLabel(), before, !m_link->canModify(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.text() == before || !m_link->canModify())
        return false;
    if (!m_link->setValue(dialog.text())) {
        QApplication::beep();
        return false;
    }
    showFieldValue();
    return true;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (FieldLink::isDropDownKey(event)) {
        event->accept();
        openEditor();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    openEditor();
}

} // namespace kodal::widgets
