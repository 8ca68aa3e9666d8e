/*
 * Draws the pictures of the information windows: a placeholder drawn to any size, covers read from
 * disk and scaled, and a list of five round 16-pixel glyphs for the track lists' cell buttons.
 * LoadInfoPicture falls back to DefaultInfoPicture on an empty path, an invalid or oversized
 * header size, or a failed decode, so its callers get a pixmap of the requested size in every
 * case.
 */
#include "ui/info/InfoPictures.h"

#include <QFont>
#include <QImageReader>
#include <QPainter>

namespace sonaris {
namespace {

// A picture this large is no cover: its decoding would only cost memory.
constexpr int kMaxSide = 2000;

// Draws a filled circle in back with text centred in white bold 10-pixel type on a transparent
// 16x16 pixmap; the 0.5 offset keeps the 15-pixel circle inside the pixmap's edges.
QPixmap Glyph(const QColor& back, const QString& text) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(back);
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    return p;
}

} // namespace

// The ellipse and two bars are placed as fractions of size, so the shape scales with it; at
// 100x100 the ellipse spans x 25..47 and y 55..73.
QPixmap DefaultInfoPicture(QSize size) {
    QPixmap p(size);
    p.fill(QColor(235, 238, 242));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(170, 180, 195));
    const qreal w = size.width(), h = size.height();
    g.drawEllipse(QRectF(w * 0.25, h * 0.55, w * 0.22, h * 0.18));
    g.drawRect(QRectF(w * 0.43, h * 0.22, w * 0.05, h * 0.42));
    g.drawRect(QRectF(w * 0.43, h * 0.22, w * 0.25, h * 0.06));
    return p;
}

QPixmap LoadInfoPicture(const QString& path, QSize size) {
    if (path.isEmpty())
        return DefaultInfoPicture(size);
    QImageReader reader(path);
    // The size comes from the file header, so an oversized file is refused before its pixels are
    // decoded; an invalid size, as when the format can't report one, also yields the default
    // picture.
    const QSize real = reader.size();
    if (!real.isValid() || real.width() > kMaxSide || real.height() > kMaxSide)
        return DefaultInfoPicture(size);
    const QImage image = reader.read();
    if (image.isNull())
        return DefaultInfoPicture(size);
    // The aspect ratio is ignored, so a 600x400 cover put into a 100x100 slot fills it squashed
    // rather than letterboxed.
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

const TImageList& InfoActionImages() {
    // Built once on the first call; the order of the Add calls must follow the TInfoAction values
    // 0..4, because the track lists use the action itself as the image index.
    static const TImageList images = [] {
        TImageList list;
        list.Add(Glyph(QColor(60, 110, 170), QStringLiteral("i")));
        list.Add(Glyph(QColor(40, 150, 70), QStringLiteral("▶")));
        list.Add(Glyph(QColor(230, 140, 20), QStringLiteral("?")));
        list.Add(Glyph(QColor(120, 90, 170), QStringLiteral("T")));
        list.Add(Glyph(QColor(200, 60, 60), QStringLiteral("≈")));
        return list;
    }();
    return images;
}

} // namespace sonaris
