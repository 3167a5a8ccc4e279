#pragma once

#include <QString>
#include <QVariant>

namespace kodal::employees {

// How a name part that holds no text (null or empty) counts when the derived names are built.
enum class NullNameParts {
    // As empty text: the other parts still make a name.
    AsEmptyText,
    // The name is empty as soon as the first or the last name is missing.
    EmptyName,
};

// The two names derived from an employee's or applicant's first name, initial and last name. With an
// initial: "Anna B. Smith" and "Smith, Anna B."; without one: "Anna Smith" and "Smith, Anna". A part without
// text is left out with its blank, comma or full stop, so a name never starts or ends with one ("Lee",
// "Lee" for an employee known only as Lee). With EmptyName, a missing first or last name gives empty names.
QString firstLastName(const QVariant &first, const QVariant &init, const QVariant &last,
                      NullNameParts nulls = NullNameParts::AsEmptyText);
QString lastFirstName(const QVariant &first, const QVariant &init, const QVariant &last,
                      NullNameParts nulls = NullNameParts::AsEmptyText);

// "Springfield, IL 62704" when city, state and postal code all hold text; a null QString otherwise, which
// means the stored value stays as it is.
QString cityStateZip(const QString &city, const QString &state, const QString &postalCode);

// A pay type as stored: "Salaried" when the text holds an upper-case S, otherwise (empty too) "Hourly".
QString normalizedPayType(const QString &payType);

} // namespace kodal::employees
