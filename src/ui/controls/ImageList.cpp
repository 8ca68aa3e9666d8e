/*
 * Pictures are kept in the order they were added, so the index Add returns is the one later passed
 * to Image, Ghosted and Draw. Each picture is fitted to the list's size as it comes in.
 */
#include "ui/controls/ImageList.h"

#include <QIcon>
#include <QPainter>

namespace sonaris {

int TImageList::Add(const QPixmap& image) {
    // A null image is stored as it is, so an empty slot still takes an index. KeepAspectRatio can
    // leave one side short: a 32 by 16 picture in a 16 by 16 list becomes 16 by 8.
    FImages.push_back(image.size() == FSize || image.isNull()
                          ? image
                          : image.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return FImages.size() - 1;
}

QPixmap TImageList::Image(int index) const {
    if (index < 0 || index >= FImages.size())
        return {};
    return FImages[index];
}

QPixmap TImageList::Ghosted(int index) const {
    QPixmap image = Image(index);
    if (image.isNull())
        return image;
    return QIcon(image).pixmap(image.size(), QIcon::Disabled);
}

void TImageList::Draw(QPainter& painter, QPoint topLeft, int index, bool enabled) const {
    QPixmap image = enabled ? Image(index) : Ghosted(index);
    if (!image.isNull())
        painter.drawPixmap(topLeft, image);
}

} // namespace sonaris
