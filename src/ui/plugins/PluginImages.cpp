/*
 * Builds the plugin image lists once, on first use, from the default skin picture and each
 * plugin's own icon data. The lists stay in a static slot until ResetPluginImages drops them. Each
 * picture goes into the 32-pixel list with a colour mask and into the 16-pixel list through
 * ScaleTo16.
 */
#include "ui/plugins/PluginImages.h"

#include "core/ResourcePath.h"
#include "plugins/PluginHost.h"

#include <QBitmap>
#include <QPixmap>
#include <cmath>
#include <memory>

namespace sonaris {

namespace {

struct TPluginImages {
    TImageList Large{QSize(32, 32)};
    TImageList Small{QSize(16, 16)};
};

std::unique_ptr<TPluginImages>& Slot() {
    // Empty until Images first runs, and empty again after ResetPluginImages.
    static std::unique_ptr<TPluginImages> images;
    return images;
}

// The picture with every pixel of that colour see-through.
QPixmap Transparent(const QImage& image, QRgb colour) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(colour, Qt::MaskInColor)));
    return pixmap;
}

// The default picture, or a plain one when the file is missing.
QImage DefaultPicture() {
    QImage image(ResourcePath(QStringLiteral("Skins/Default_32.bmp")));
    if (image.isNull()) {
        image = QImage(32, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    return image.convertToFormat(QImage::Format_RGB32).scaled(32, 32);
}

// The small copy is masked only when smallTransparent is set. Images sets it for the default
// picture and not for plugin icons.
void Add(TPluginImages& lists, const QImage& picture, QRgb transparent, bool smallTransparent) {
    lists.Large.Add(Transparent(picture, transparent));
    const QImage small = ScaleTo16(picture);
    lists.Small.Add(smallTransparent ? Transparent(small, transparent) : QPixmap::fromImage(small));
}

TPluginImages& Images() {
    std::unique_ptr<TPluginImages>& images = Slot();
    if (images)
        return *images;
    images = std::make_unique<TPluginImages>();
    Add(*images, DefaultPicture(), qRgb(255, 255, 255), true);
    IPluginHost* host = PluginHost();
    for (int i = 0; host && i < host->Count(); ++i) {
        // A plugin with ImageIndex 0 uses the default entry and adds no picture.
        if (host->ImageIndex(i) == 0)
            continue;
        QImage picture = QImage::fromData(host->IconData(i));
        // A picture Qt cannot read keeps its place with the default one.
        picture = picture.isNull() ? DefaultPicture() : picture.convertToFormat(QImage::Format_RGB32);
        // The colour of the top-left pixel becomes see-through. scaled(32, 32) stretches the
        // picture to exactly 32 by 32 without keeping its aspect ratio.
        Add(*images, picture.scaled(32, 32), picture.pixel(0, 0), false);
    }
    return *images;
}

} // namespace

const TImageList& PluginLargeImages() {
    return Images().Large;
}

const TImageList& PluginSmallImages() {
    return Images().Small;
}

void ResetPluginImages() {
    // Callers must not keep references from earlier calls to PluginLargeImages or
    // PluginSmallImages across this; the next call builds new lists.
    Slot().reset();
}

QImage ScaleTo16(const QImage& source) {
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    QImage to(16, 16, QImage::Format_RGB32);
    const int w = from.width(), h = from.height();
    // An image with no pixels gives a white square.
    if (w == 0 || h == 0) {
        to.fill(Qt::white);
        return to;
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Example for a 32-pixel-wide source: x = 15 gives sx = 15 * 31 / 16 = 29.0625, so x0
            // = 29, x1 = 30 and fx = 0.0625. x1 is clamped, so a one-pixel source samples its only
            // pixel.
            const double sx = x * (w - 1) / 16.0, sy = y * (h - 1) / 16.0;
            const int x0 = int(sx), y0 = int(sy);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double fx = sx - x0, fy = sy - y0;
            const QRgb a = from.pixel(x0, y0), b = from.pixel(x1, y0), c = from.pixel(x0, y1),
                       d = from.pixel(x1, y1);
            const auto mix = [&](int (*channel)(QRgb)) {
                const double top = channel(a) * (1 - fx) + channel(b) * fx;
                const double bottom = channel(c) * (1 - fx) + channel(d) * fx;
                return int(std::lround(top * (1 - fy) + bottom * fy));
            };
            to.setPixel(x, y, qRgb(mix(&qRed), mix(&qGreen), mix(&qBlue)));
        }
    }
    return to;
}

} // namespace sonaris
