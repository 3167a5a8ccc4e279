// Kodal start-up. Until the login and the main window arrive, the program opens the samples database and
// shows what it holds.
#include "platform/data/Database.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableWidget>

using namespace kodal::data;

namespace {

QTableWidget *tableOverview(Database &db, QWidget *parent)
{
    const QList<TableDef> &tables = SchemaCatalog::instance().tables();
    auto *grid = new QTableWidget(int(tables.size()), 3, parent);
    grid->setObjectName(QStringLiteral("grdTables"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Columns"), QStringLiteral("Rows")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    for (int i = 0; i < tables.size(); ++i) {
        const TableDef &t = tables.at(i);
        const int rows =
            SqlCommand::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + SqlCommand::quoted(t.name)).toInt();
        grid->setItem(i, 0, new QTableWidgetItem(t.name));
        auto *cols = new QTableWidgetItem(QString::number(t.columns.size()));
        cols->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, 1, cols);
        auto *count = new QTableWidgetItem(QString::number(rows));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, 2, count);
    }
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vog"));
    QApplication::setApplicationName(QStringLiteral("Kodal"));

    Database db;
    db.setDatabaseName(QStringLiteral("dbUsers"));
    db.setAliasName(QStringLiteral("KodalSamples"));
    QMainWindow window;
    try {
        db.open();
        window.setCentralWidget(tableOverview(db, &window));
    } catch (const DatabaseError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Kodal"), e.message());
        return 1;
    }
    window.setObjectName(QStringLiteral("Mainfrm"));
    window.setWindowTitle(QStringLiteral("Kodal - Samples Database"));
    window.statusBar()->showMessage(db.filePath());
    window.resize(640, 720);
    window.show();
    return QApplication::exec();
}
