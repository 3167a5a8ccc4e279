#pragma once

#include "platform/widgets/BoundControl.h"

#include <QImage>
#include <QLabel>

namespace kodal::widgets {

// A picture box bound to a text field that holds a picture file's path (the employee's picture). It shows
// the file of the current row, centred and scaled down to fit, or "No image available." when the path is
// empty, the file is missing or it cannot be read. The box never edits the field: the window stores a path,
// and the box follows.
class DBImage : public QLabel, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBImage)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DBImage(QWidget *parent = nullptr);

    // Shows the picture of a file: JPEG (.jpg, .jpeg) decoded by libjpeg, bitmaps (.bmp) and PNG (.png).
    // Returns an empty text, or why the file cannot be shown (unreadable, damaged, an extension of no
    // picture kind); then the box keeps what it showed.
    QString loadFile(const QString &path);
    // Shows no picture.
    void clearImage();
    bool hasImage() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }

    // Reads a picture file by the kind its extension names. Returns a null image and sets `error` on failure.
    static QImage readPicture(const QString &path, QString &error);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFieldValue();
    void showImage();

    QImage m_image;
};

} // namespace kodal::widgets
