#pragma once

#include <QGroupBox>

namespace kodal::widgets {

// A group box whose enabled state is passed on to every control inside it, at any depth (the editors put
// the entry controls of a page in one, and switch it with their edit state). Qt already greys out what a
// disabled widget holds; the box adds that each control follows the box's own setting: disabling the box
// disables each control in its own right, and enabling the box enables each control again, also one that
// was disabled on its own before. With affectLabels off, plain labels (exactly QLabel) keep their own state.
//
// Only a change of the box's own setting is passed on, not one of a widget around it (a page or window
// switched off for a while gives each control back the state it had). The walk enters containers (plain
// widgets and frames, group boxes, tab, stacked, tool-box and scroll areas, splitters, page controls) but
// not the parts of a control, which the control keeps in step itself (a date edit's disabled drop-down
// button stays disabled). A setting made while a widget around the box is disabled is seen only when the
// box's enabled state next changes.
class EnablingGroupBox : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnablingGroupBox)
    Q_PROPERTY(bool affectLabels READ affectLabels WRITE setAffectLabels)

public:
    explicit EnablingGroupBox(QWidget *parent = nullptr);
    explicit EnablingGroupBox(const QString &title, QWidget *parent = nullptr);

    // Whether plain labels follow the box too (the default).
    bool affectLabels() const { return m_affectLabels; }
    void setAffectLabels(bool on) { m_affectLabels = on; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void passOn(QWidget &container, bool enabled) const;

    bool m_ownEnabled = true; // the box's own setting, as last passed on
    bool m_affectLabels = true;
};

} // namespace kodal::widgets
