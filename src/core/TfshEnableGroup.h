#pragma once

#include <QGroupBox>

namespace kodal::core {

// A group box whose enabled state is passed on to every control inside it, at any depth: disabling the
// box locks each entry and label it holds, enabling it brings them all back (a control disabled on its
// own is enabled again too, as the box sets every child's state).
class TfshEnableGroup : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfshEnableGroup)

public:
    explicit TfshEnableGroup(QWidget *parent = nullptr);
    explicit TfshEnableGroup(const QString &title, QWidget *parent = nullptr);

    // Passes the state to the contents when it differs from the last one set, then sets the box's own.
    void setEnabled(bool enabled);
    bool isEnabled() const { return QGroupBox::isEnabled(); }

    // When false, plain labels keep their own state while every other control follows the box.
    bool affectLabels() const { return m_affectLabels; }
    void setAffectLabels(bool on) { m_affectLabels = on; }

private:
    void walk(QWidget *container, bool enabled);

    bool m_storedEnabled = true;
    bool m_affectLabels = true;
};

} // namespace kodal::core
