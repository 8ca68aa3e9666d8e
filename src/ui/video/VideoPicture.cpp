#include "ui/video/VideoPicture.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace sonaris {
namespace {

// A preview this large is no preview: decoding it would only cost memory.
constexpr int kMaxSide = 2000;

// A JPEG file ends with its end-of-image marker; one without it was cut short.
bool JpegComplete(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 4)
        return false;
    file.seek(file.size() - 2);
    return file.read(2) == QByteArray("\xFF\xD9", 2);
}

} // namespace

QImage DecodeThumbnail(const QString& path, QSize size) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize real = reader.size();
    if (!real.isValid() || real.width() > kMaxSide || real.height() > kMaxSide)
        return {};
    if (reader.format() == "jpeg" && !JpegComplete(path))
        return {};
    reader.setScaledSize(size);
    return reader.read();
}

QImage DefaultThumbnail(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(235, 238, 242));
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(170, 180, 195));
    const qreal w = size.width(), h = size.height();
    // A screen with a play mark.
    g.drawRoundedRect(QRectF(w * 0.2, h * 0.2, w * 0.6, h * 0.6), 6, 6);
    g.setBrush(QColor(235, 238, 242));
    const QPointF play[] = {{w * 0.44, h * 0.36}, {w * 0.44, h * 0.64}, {w * 0.6, h * 0.5}};
    g.drawPolygon(play, 3);
    return image;
}

} // namespace sonaris
