/*
 * A fixed-list combo that refills its list from a callback each time it drops down. It wraps both
 * commit paths so that a change is signalled only when the stored text differs from the text
 * before, ignoring case.
 */
#include "employees/editor/TrainingChoiceBox.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

namespace kodal::employees {

TrainingChoiceBox::TrainingChoiceBox(QWidget *parent) : widgets::DBFixedCombo(parent) {}

void TrainingChoiceBox::showPopup()
{
    // When the box accepts no changes, the popup is not shown at all and the list is not refilled.
    if (!acceptsChanges())
        return;
    if (m_source)
        setItems(m_source());
    widgets::DBFixedCombo::showPopup();
}

QString TrainingChoiceBox::fieldText() const
{
    const data::Field *f = link()->field();
    // Without a field, the text is empty on both sides of the comparison, so no signal is emitted.
    return f ? f->asString() : QString();
}

void TrainingChoiceBox::storeAndTell(const std::function<void()> &store)
{
    const QString before = fieldText();
    store();
    // Changing only the case, for example "cpr" to "CPR", emits nothing.
    if (fieldText().compare(before, Qt::CaseInsensitive) != 0)
        Q_EMIT changedByUser();
}

void TrainingChoiceBox::commitTyped(const QString &text)
{
    storeAndTell([&] { widgets::DBFixedCombo::commitTyped(text); });
}

void TrainingChoiceBox::commitPicked(int row)
{
    storeAndTell([&] { widgets::DBFixedCombo::commitPicked(row); });
}

} // namespace kodal::employees
