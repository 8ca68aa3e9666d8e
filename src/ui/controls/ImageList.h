#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QVector>

class QPainter;

namespace sonaris {

// A numbered set of same-sized pictures; lists, menus and buttons refer to
// their images by index.
class TImageList {
public:
    explicit TImageList(QSize size = QSize(16, 16)) : FSize(size) {}

    int Add(const QPixmap& image);
    int Count() const { return FImages.size(); }
    QSize Size() const { return FSize; }
    // A null pixmap when index is out of range.
    QPixmap Image(int index) const;
    // The image drawn greyed, as for a disabled entry or an existing file.
    QPixmap Ghosted(int index) const;
    void Draw(QPainter& painter, QPoint topLeft, int index, bool enabled = true) const;

private:
    QSize FSize;
    QVector<QPixmap> FImages;
};

} // namespace sonaris
