#pragma once

#include "platform/widgets/DBFixedCombo.h"

#include <QStringList>

#include <functional>

namespace kodal::employees {

// A box of the Training/Skills page that offers the training groups, or the names of a group: its list is
// filled each time it drops down, so it shows the training types as they are at that moment. It tells when
// the user stores a value other than the one the row had.
class TrainingChoiceBox : public widgets::DBFixedCombo
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainingChoiceBox)

public:
    explicit TrainingChoiceBox(QWidget *parent = nullptr);

    // What the list holds when it drops down; none: the list stays as it is.
    void setItemSource(std::function<QStringList()> source) { m_source = std::move(source); }
    void showPopup() override;

Q_SIGNALS:
    // The user picked or typed a value that differs, ignoring case, from the row's value before.
    void changedByUser();

protected:
    void commitTyped(const QString &text) override;
    void commitPicked(int row) override;

private:
    QString fieldText() const;
    void storeAndTell(const std::function<void()> &store);

    std::function<QStringList()> m_source;
};

} // namespace kodal::employees
