#include "platform/report/preview/FileTypeChoice.h"

#include "platform/report/devices/ExportDevices.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>

namespace kodal::report {

namespace {

QStringList deviceFilters()
{
    QStringList filters;
    for (const ExportDevice &device : exportDevices())
        filters.append(device.fileFilter);
    return filters;
}

// The type list is usable exactly when the name box is: the print dialog enables the name only for a file.
class EnabledWith : public QObject
{
public:
    EnabledWith(QWidget *source, QWidget *target) : QObject(target), m_target(target)
    {
        source->installEventFilter(this);
        target->setEnabled(source->isEnabled());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_target->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QWidget *m_target;
};

// The label and list beside the name box: on the row under it in a grid, else at the top of the dialog.
void placeTypeList(QPrintDialog &dialog, QLineEdit *name, QLabel *label, QComboBox *types)
{
    auto *grid = name->parentWidget() ? qobject_cast<QGridLayout *>(name->parentWidget()->layout()) : nullptr;
    // The name box may stand in a row of its own (with its browse button) inside the grid.
    int at = -1;
    for (int i = 0; grid && i < grid->count() && at < 0; ++i) {
        QLayoutItem *item = grid->itemAt(i);
        if (item->widget() == name || (item->layout() && item->layout()->indexOf(name) >= 0))
            at = i;
    }
    if (at >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // Rows below the name's move down one, so the list sits right under the name.
        QList<std::tuple<QLayoutItem *, int, int, int, int>> below;
        for (int i = grid->count() - 1; i >= 0; --i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            if (r > row)
                below.append({grid->takeAt(i), r, c, rs, cs});
        }
        for (const auto &[item, r, c, rs, cs] : below)
            grid->addItem(item, r + 1, c, rs, cs);
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(types, row + 1, column, 1, columns);
        return;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(dialog.layout())) {
        auto *line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(types, 1);
        box->insertLayout(0, line);
    }
}

} // namespace

void offerExportTypes(QFileDialog &dialog)
{
    dialog.setNameFilters(deviceFilters());
    if (const ExportDevice *named = exportDeviceForFile(dialog.selectedFiles().value(0)))
        dialog.selectNameFilter(named->fileFilter);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        return; // the desktop's own dialog: the name still chooses the device when it is written
    QObject::connect(name, &QLineEdit::textEdited, &dialog, [&dialog](const QString &text) {
        const ExportDevice *named = exportDeviceForFile(text);
        if (named && dialog.selectedNameFilter() != named->fileFilter)
            dialog.selectNameFilter(named->fileFilter);
    });
}

void offerExportTypes(QPrintDialog &dialog)
{
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!name)
        return;
    auto *types = new QComboBox(&dialog);
    types->setObjectName(QStringLiteral("FileTypeCombo"));
    types->addItems(deviceFilters());
    auto *label = new QLabel(QCoreApplication::translate("kodal::report::FileTypeChoice", "File &type:"), &dialog);
    label->setBuddy(types);
    placeTypeList(dialog, name, label, types);
    new EnabledWith(name, types);
    new EnabledWith(name, label);
    const auto follow = [types](const QString &text) {
        const ExportDevice *named = exportDeviceForFile(text);
        // The printer writes any other name as PDF.
        const ExportDevice *device = named ? named : exportDevice(QStringLiteral("PDF"));
        types->setCurrentIndex(int(device - exportDevices().constData()));
    };
    follow(name->text());
    QObject::connect(name, &QLineEdit::textChanged, types, follow);
    QObject::connect(types, &QComboBox::activated, name, [name](int index) {
        name->setText(withExtension(name->text(), exportDevices().at(index)));
    });
}

} // namespace kodal::report
