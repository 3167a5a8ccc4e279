#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ExportProgressDialog;
}

namespace kodal::datatools {

// The small window an export shows while it runs (component TExportProgressDlg), with an optional Cancel.
class ExportProgressDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportProgressDialog)

public:
    explicit ExportProgressDialog(QWidget *parent = nullptr);
    ~ExportProgressDialog() override;

    void setStatus(const QString &text);
    void setProgressRange(int minimum, int maximum);
    void stepProgress();
    void setCancelVisible(bool visible);
    bool cancelPressed() const { return m_cancelPressed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatus();

    std::unique_ptr<Ui::ExportProgressDialog> m_ui;
    QString m_status;
    bool m_cancelPressed = false;
};

} // namespace kodal::datatools
