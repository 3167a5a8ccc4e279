#pragma once

#include <QImage>
#include <QLabel>

namespace kodal::data {
class DataSource;
} // namespace kodal::data

namespace kodal::widgets {

class FieldLink;

// A picture box bound to a text field that holds a picture file's path (the employee's picture). It shows
// the file of the current row, centred and scaled down to fit, or "No image available." when the path is
// empty, the file is missing or it cannot be read. The box never edits the field: the window stores a path,
// and the box follows.
class DBImage : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBImage)

public:
    explicit DBImage(QWidget *parent = nullptr);

    data::DataSource *dataSource() const;
    // Binds the box to a data source; it shows the picture of the current row and follows the source.
    void setDataSource(data::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);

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

    FieldLink *m_link;
    QImage m_image;
};

} // namespace kodal::widgets
