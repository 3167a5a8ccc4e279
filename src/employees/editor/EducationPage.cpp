/*
 * Keeps the employee's education rows as one detail page over a single table, built on first use
 * with four grid columns and one section. Apply checks the page's required entries, then posts
 * through postPageRow with the degree type entry as the key entry.
 */
#include "employees/editor/EducationPage.h"

#include "ui_EducationPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/PageRowPost.h"
#include "forms/FormRoutines.h"

namespace kodal::employees {

EducationPage::EducationPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tEducation}, parent)
{
    setObjectName(QStringLiteral("tsEducation"));
    setWindowTitle(QStringLiteral("Education  "));
}

EducationPage::~EducationPage() = default;

void EducationPage::buildUi()
{
    m_ui = std::make_unique<Ui::EducationPage>();
    m_ui->setupUi(this);
    // Course and institution as wide as the longest usual names ("Human Resource Management").
    setColumns(*m_ui->grdEducation, {{"DegreeType", "Degree Type", 140},
                                     {"CourseName", "Course Name", 195},
                                     {"InstitutionName", "Institution Name", 190},
                                     {"GraduationDate", "Graduated", 80}});
    addSection({module().tEducation,
                {m_ui->grpEducation},
                {m_ui->grdEducation},
                QStringLiteral("Education_Degree_Type")});
}

bool EducationPage::applyStep(data::Table &table)
{
    // Builds first, so the required-entry check finds the form's controls.
    build();
    if (forms::missingRequiredField(this))
        return false;
    // Education_Degree_Type is both the key entry here and the section's Add focus.
    return postPageRow(*this, table, QStringLiteral("Education_Degree_Type"));
}

} // namespace kodal::employees
