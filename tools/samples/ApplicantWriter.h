#pragma once

#include "BulkInserter.h"
#include "SampleContext.h"
#include "SsnSequence.h"

class QSqlDatabase;

namespace kodal::samples {

struct SamplePerson;

// Writes the applicants: one ApplicantsPerInfo row each with its job interest, experience, education,
// references, interviews and training.
class ApplicantWriter
{
public:
    // The applicants' social security numbers are those of the sequence from firstIndex on, so they differ
    // from the employees' numbers.
    ApplicantWriter(const QSqlDatabase &db, const SampleContext &context, const SsnSequence &ssns,
                    int firstIndex);

    // Writes count applicants. Throws DatabaseError on failure.
    void write(int count);

private:
    void writePerson(const QString &ssn, const SamplePerson &name, bool female, QDate applied, int index);
    void writeTraining(const QString &ssn, QDate applied);
    void writeJobInterest(const QString &ssn);
    void writeExperience(const QString &ssn, QDate applied);
    void writeEducation(const QString &ssn, QDate applied);
    void writeReferences(const QString &ssn);
    void writeInterviews(const QString &ssn, QDate applied);

    const SampleContext &m_context;
    SampleRandom &m_random;
    const SsnSequence &m_ssns;
    int m_firstIndex;
    BulkInserter m_people;
    BulkInserter m_interest;
    BulkInserter m_experience;
    BulkInserter m_education;
    BulkInserter m_references;
    BulkInserter m_notes;
    BulkInserter m_training;
    QString m_position1; // of the applicant being written
    QString m_position2;
};

} // namespace kodal::samples
