#include "app/Startup.h"

#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/BusyWait.h"
#include "platform/data/Database.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SaveWaitNote.h"
#include "platform/ui/TypingGuard.h"
#include "schema/KodalSchema.h"

#include "samples/SampleGenerator.h"

#include <QApplication>
#include <QDir>

namespace kodal::app {

using employees::EmployeeDataModule;

void registerSampleData()
{
    data::Database::setNewDatabaseFiller(QStringLiteral("KodalSamples"), [](QSqlDatabase &db) {
        samples::SampleGenerator generator;
        generator.fillDatabase(db, samples::SampleGenerator::Options{});
    });
}

void registerDatabaseConfirmation()
{
    data::Database::setCreationConfirmer([](const QString &dir, const QString &alias) {
        const QString text = QStringLiteral("There is no Kodal database in \"%1\" (alias %2).\r\n\r\n"
                                            "Create a new, empty database there?")
                                 .arg(QDir::toNativeSeparators(dir), alias);
        return ui::Messages::show(text, ui::MessageType::Confirmation,
                                  ui::MessageButton::Yes | ui::MessageButton::No) == ui::MessageButton::Yes;
    });
}

int runKodal(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vog"));
    QApplication::setApplicationName(QStringLiteral("Kodal"));
    schema::install();
    // A key held with Alt or Ctrl is a command, in every window: it never types into the focused entry.
    ui::TypingGuard::install();

    // One running copy per user; the lock goes with the process, also when it crashes.
    system::SingleInstance guard;
    if (!guard.tryAcquire()) {
        ui::Messages::showCaptioned(QStringLiteral("Kodal Application"),
                                    QStringLiteral("Kodal is already running."), ui::MessageType::Error,
                                    ui::MessageButton::Ok);
        return 0;
    }
    registerSampleData();
    registerDatabaseConfirmation();
    // A save that meets another copy's long job waits for it with the user, who may give up.
    data::BusyWait::setHook(&ui::SaveWaitNote::keepWaiting);
    int result = 0;
    {
        ApplicationContext context;
        {
            MainWindow window(context);
            // A refused or cancelled login ends the program before anything is created or written.
            if (window.logIn() && window.initialize()) {
                window.restoreSettings();
                window.show();
                result = QApplication::exec();
            }
        }
        // The end of the session, before the application object goes: the database connection closes and
        // its write-ahead log is written into the database file.
        context.closeDataModule();
        context.forgetLogin();
    }
    return result;
}

} // namespace kodal::app
