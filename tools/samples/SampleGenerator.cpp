/*
 * Builds a sample database from a seed. generate checks the target directory and file, then
 * creates the database through DatabaseFile, while fillDatabase fills a database that is already
 * open. Both reset the counts and end in fill, which writes every row inside one transaction.
 * writeRows draws everything from a single SampleRandom, so the order of its writers fixes the
 * output for a given seed.
 */
#include "SampleGenerator.h"

#include "ApplicantWriter.h"
#include "BulkInserter.h"
#include "CompanyWriter.h"
#include "EmployeeWriter.h"
#include "ReportWriter.h"
#include "SampleCompany.h"
#include "SampleContext.h"
#include "SamplePickLists.h"
#include "SampleRandom.h"
#include "SsnSequence.h"

#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseFile.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "schema/ReportDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sodium.h>

#include <algorithm>

using kodal::data::DatabaseError;

namespace kodal::samples {

namespace {

// The day the sample data is dated from. Fixed, so that a seed always gives the same database.
const QDate sampleToday(2026, 12, 1);

// The number of applicants written after the employees, the same on every run.
constexpr int applicantCount = 7;

// Gives the absolute path with the platform's separators, for the error messages.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void SampleGenerator::generate(const Options &options)
{
    m_employeeCount = 0;
    m_detailRowCount = 0;
    m_path = prepareFile(options);
    // Built under a temporary name and renamed into place when complete: a killed or failed run never
    // leaves a broken database under the real name.
    kodal::data::DatabaseFile::create(
        m_path, [this, &options](QSqlDatabase &db) { fill(db, options); }, options.replace);
}

QString SampleGenerator::prepareFile(const Options &options) const
{
    if (options.directory.isEmpty())
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("No directory was given for the database."));
    const QFileInfo directory(options.directory);
    // Fails when the path names a file rather than a directory, or when mkpath cannot create it.
    if ((directory.exists() && !directory.isDir()) || !QDir().mkpath(options.directory))
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("Cannot create the directory %1.").arg(shown(options.directory)));
    const QString path = QDir(options.directory).absoluteFilePath(databaseFileName());
    // A zero-size file counts as absent and is overwritten without --force; any other existing
    // file needs options.replace.
    if (QFileInfo(path).size() > 0 && !options.replace)
        throw DatabaseError(DatabaseError::Kind::BadFile,
                            QStringLiteral("The database %1 already exists and was left as it is "
                                           "(--force replaces it).")
                                .arg(shown(path)));
    return path;
}

void SampleGenerator::fillDatabase(QSqlDatabase &db, const Options &options)
{
    m_employeeCount = 0;
    m_detailRowCount = 0;
    // Takes the path from the open database, so m_path names where the rows went.
    m_path = db.databaseName();
    fill(db, options);
}

void SampleGenerator::fill(QSqlDatabase &db, const Options &options)
{
    // Set before the transaction; SQLite reads a negative cache_size as a size in kibibytes rather
    // than pages.
    kodal::data::SqlCommand::exec(db, QStringLiteral("PRAGMA cache_size=-131072"));
    kodal::data::Transaction transaction(db);
    writeRows(db, options);
    // Reached only when writeRows returns, so a throw leaves the transaction uncommitted.
    transaction.commit();
}

void SampleGenerator::writeRows(QSqlDatabase &db, const Options &options)
{
    SampleRandom random(options.seed);
    // Drawn first from the seeded generator, so the start of the SSN sequence also depends on the
    // seed.
    const SsnSequence ssns(quint32(random.between(0, 799999999)));
    SamplePickLists lists;
    // The company rows come first because the context and every later writer refer to them.
    const SampleCompany company = CompanyWriter(db, random, lists).write();
    const SampleContext context{random, lists, company, options.large, sampleToday};
    // A negative employee count is treated as zero.
    const int employees = std::max(0, options.employees);
    {
        // The enclosing block ends the EmployeeWriter's lifetime before the applicants are
        // written, so its counts are read while it still exists.
        EmployeeWriter writer(db, context, ssns);
        writer.write(employees);
        m_employeeCount = writer.employeeCount();
        m_detailRowCount = writer.detailRowCount();
    }
    ApplicantWriter(db, context, ssns, employees).write(applicantCount);
    BulkInserter lookups(db, u"Lookups");
    lists.write(lookups);
    kodal::schema::writeReportDictionary(db);
    ReportWriter(db, QDateTime(sampleToday, QTime(9, 0))).write();
    writeAdministrator(db);
}

void SampleGenerator::writeAdministrator(QSqlDatabase &db)
{
    // sodium_init returns a negative value only when libsodium cannot start, and it must run
    // before crypto_pwhash_str.
    if (sodium_init() < 0)
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("The password library cannot start."));
    const QByteArray name = QByteArrayLiteral("gadwil");
    // Sized by crypto_pwhash_STRBYTES for the NUL-terminated encoded hash, with its salt and
    // parameters, which fromLatin1 reads below.
    char hash[crypto_pwhash_STRBYTES];
    // The built-in administrator's first password is its name, stored only as its hash.
    if (crypto_pwhash_str(hash, name.constData(), quint64(name.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("Not enough memory to hash the administrator's password."));
    // The user is written as both administrator and built-in.
    BulkInserter users(db, u"Ucs_users");
    users.text("USERCS_NAME", QString::fromLatin1(name))
        .text("PASSWORD_HASH", QString::fromLatin1(hash))
        .flag("IS_ADMIN", true)
        .flag("IS_BUILTIN", true)
        .insert();
}

} // namespace kodal::samples
