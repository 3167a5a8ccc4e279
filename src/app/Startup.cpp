#include "app/Startup.h"

#include "app/MainState.h"
#include "app/MainWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/Database.h"
#include "platform/ui/Messages.h"
#include "platform/system/SingleInstance.h"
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
                                      ui::MessageButton::Yes | ui::MessageButton::No) ==
               ui::MessageButton::Yes;
    });
}

void closeDataModule()
{
    // The module hangs on the application object, which would only destroy it in its own teardown: too late
    // for a clean close of the database.
    delete dmMaster.data();
}

int runKodal(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vog"));
    QApplication::setApplicationName(QStringLiteral("Kodal"));
    schema::install();

    // One running copy per user; the lock goes with the process, also when it crashes.
    system::SingleInstance guard;
    if (!guard.tryAcquire()) {
        ui::Messages::showCaptioned(QStringLiteral("Kodal Application"),
                                        QStringLiteral("Kodal is already running."),
                                        ui::MessageType::Error, ui::MessageButton::Ok);
        return 0;
    }
    registerSampleData();
    registerDatabaseConfirmation();
    int result = 0;
    {
        MainWindow window;
        // A refused or cancelled login ends the program before anything is created or written.
        if (window.LoginUser() && window.FormCreate()) {
            window.RestoreState();
            window.show();
            result = QApplication::exec();
        }
    }
    closeDataModule();
    LoginUserName.clear();
    LoginPassword.clear();
    return result;
}

} // namespace kodal::app
