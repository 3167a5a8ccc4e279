#pragma once

#include "employees/editor/pages/EmployeePage.h"

#include <memory>

namespace Ui {
class EmployeePicturePage;
}

namespace kodal::employees {

// The editor's Employee Picture page ("tsEmployeePicture"): the employee's picture, kept as the path of a
// JPEG or bitmap file in ImagePath, with Load Image and Clear Image, and a few texts about the employee.
class EmployeePicturePage : public EmployeePage
{
    Q_OBJECT

public:
    explicit EmployeePicturePage(EmployeeDataModule &module, QWidget *parent = nullptr);
    ~EmployeePicturePage() override;

    bool applyStep() override;
    // Reads the picture file again, enables Clear Image while a path is stored and fills the texts.
    void refreshStates() override;

    // Load Image: asks for a picture file ("OpenPictureDlg"); a file that can be shown becomes the
    // employee's ImagePath (stored when the page is applied), one that cannot is refused with the reason.
    void loadImage();
    // Clear Image: the employee keeps no picture.
    void clearImage();

private:
    QString storedPath() const;
    void setImagePath(const QVariant &path);
    void showPicture();
    void showTexts();

    std::unique_ptr<Ui::EmployeePicturePage> m_ui;
};

} // namespace kodal::employees
