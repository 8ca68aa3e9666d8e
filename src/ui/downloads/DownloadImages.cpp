/*
 * Draws the download area's pictures from a few shape helpers through Glyph, which scales a
 * 24-unit drawing to the requested pixel size. The toolbar list is drawn at 24 pixels, and its
 * greyed twin is derived from it. The action list is drawn at 16 pixels, with empty slots so its
 * indexes stay fixed. The icon functions pair these lists for use by actions and tool buttons.
 */
#include "ui/downloads/DownloadImages.h"

#include <QPainter>
#include <QPainterPath>

namespace sonaris {
namespace {

const QColor kInk(45, 95, 150);
const QColor kGreen(40, 140, 60);
const QColor kRed(200, 50, 50);

// One picture drawn on a transparent square of `size` pixels, in a 24-unit
// coordinate system so every glyph is written once for any size.
template <typename Draw> QPixmap Glyph(int size, Draw draw) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels the scale is 16/24, so the point (12, 12) lands at (8, 8), the centre of the
    // square.
    g.scale(size / 24.0, size / 24.0);
    // Shapes are filled rather than outlined. Helpers that draw lines, such as Check, set their
    // own pen.
    g.setPen(Qt::NoPen);
    draw(g);
    return p;
}

void Play(QPainter& g, const QColor& c, double x = 6) {
    g.setBrush(c);
    // A triangle 13 units wide starting at x. With the default of 6 it spans 6 to 19, roughly
    // centred in the 24-unit square.
    g.drawPolygon(QPolygonF({QPointF(x, 4), QPointF(x + 13, 12), QPointF(x, 20)}));
}

void Pause(QPainter& g, const QColor& c, double x = 6) {
    g.setBrush(c);
    g.drawRoundedRect(QRectF(x, 4, 4.5, 16), 1, 1);
    g.drawRoundedRect(QRectF(x + 7.5, 4, 4.5, 16), 1, 1);
}

void Folder(QPainter& g) {
    g.setBrush(QColor(230, 180, 60));
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(22, 8);
    path.lineTo(22, 20);
    path.lineTo(2, 20);
    path.closeSubpath();
    g.drawPath(path);
    g.setBrush(QColor(245, 205, 100));
    g.drawRect(QRectF(2, 10, 20, 10));
}

void Check(QPainter& g, const QColor& c) {
    g.setPen(QPen(c, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
}

// An index outside 0 to 8 falls to default and gives a blank transparent picture.
QPixmap BarImage(int index, int size) {
    return Glyph(size, [index](QPainter& g) {
        switch (index) {
        case 0: // add
            g.setBrush(kGreen);
            g.drawRoundedRect(QRectF(10, 3, 4, 18), 1.5, 1.5);
            g.drawRoundedRect(QRectF(3, 10, 18, 4), 1.5, 1.5);
            break;
        case 1:
            Play(g, kGreen);
            break;
        case 2:
            Pause(g, kInk);
            break;
        case 3: // delete
            g.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(5, 5), QPointF(19, 19));
            g.drawLine(QPointF(19, 5), QPointF(5, 19));
            break;
        case 4: // start all
            Play(g, kGreen, 1);
            Play(g, kGreen, 10);
            break;
        case 5: // pause all
            Pause(g, kInk, 1);
            Pause(g, kInk, 12);
            break;
        case 6: // parallel streams
            g.setBrush(kInk);
            for (int i = 0; i < 3; ++i)
                g.drawRoundedRect(QRectF(3, 4 + i * 6.5, 18, 3.5), 1.5, 1.5);
            break;
        case 7:
            Folder(g);
            break;
        case 8: // support: a speech bubble
            g.setBrush(kInk);
            g.drawRoundedRect(QRectF(2, 3, 20, 14), 4, 4);
            g.drawPolygon(QPolygonF({QPointF(6, 16), QPointF(6, 22), QPointF(12, 16)}));
            g.setBrush(Qt::white);
            for (int i = 0; i < 3; ++i)
                g.drawEllipse(QPointF(7 + i * 5, 10), 1.6, 1.6);
            break;
        default:
            break;
        }
    });
}

} // namespace

const TImageList& DownloadBarImages() {
    static const TImageList images = [] {
        TImageList list(QSize(24, 24));
        // Nine pictures, indexes 0 to 8, in the order of the header's index map.
        for (int i = 0; i <= 8; ++i)
            list.Add(BarImage(i, 24));
        return list;
    }();
    return images;
}

const TImageList& DownloadBarDisabledImages() {
    static const TImageList images = [] {
        TImageList list(QSize(24, 24));
        // Calling DownloadBarImages here builds that list first if it does not exist yet, so the
        // two lists match index for index.
        for (int i = 0; i < DownloadBarImages().Count(); ++i)
            list.Add(DownloadBarImages().Ghosted(i));
        return list;
    }();
    return images;
}

const TImageList& ActionImages() {
    static const TImageList images = [] {
        TImageList list;
        // Twenty-four slots, 0 to 23. A slot without a case gets a null pixmap, which Add stores
        // unscaled, so the later indexes keep their numbers.
        for (int i = 0; i <= 23; ++i) {
            switch (i) {
            case 7: // the chosen thread count: a dot
                list.Add(Glyph(16, [](QPainter& g) {
                    g.setBrush(kInk);
                    g.drawEllipse(QPointF(12, 12), 5, 5);
                }));
                break;
            case 20:
                list.Add(Glyph(16, [](QPainter& g) { Play(g, kGreen); }));
                break;
            case 21:
                list.Add(Glyph(16, [](QPainter& g) { Pause(g, kInk); }));
                break;
            case 23:
                list.Add(Glyph(16, [](QPainter& g) { Check(g, kGreen); }));
                break;
            default:
                list.Add(QPixmap());
                break;
            }
        }
        return list;
    }();
    return images;
}

const TImageList& FileTypeImages() {
    static const TImageList images = [] {
        TImageList list;
        list.Add(Glyph(16, [](QPainter& g) { // a note
            g.setBrush(kInk);
            g.drawEllipse(QRectF(3, 15, 9, 7));
            g.drawRect(QRectF(9.5, 3, 2.5, 15));
            g.drawPolygon(QPolygonF({QPointF(9.5, 3), QPointF(20, 6), QPointF(20, 10), QPointF(9.5, 7)}));
        }));
        list.Add(Glyph(16, [](QPainter& g) { // a film strip
            g.setBrush(QColor(70, 70, 70));
            g.drawRoundedRect(QRectF(2, 4, 20, 16), 2, 2);
            g.setBrush(Qt::white);
            for (int i = 0; i < 4; ++i) {
                g.drawRect(QRectF(4 + i * 4.5, 5.5, 2.5, 2.5));
                g.drawRect(QRectF(4 + i * 4.5, 16, 2.5, 2.5));
            }
        }));
        return list;
    }();
    return images;
}

QIcon DownloadBarIcon(int index) {
    QIcon icon(DownloadBarImages().Image(index));
    // The greyed picture is given explicitly as the Disabled mode, so a disabled button shows this
    // ghost rather than the style's own greying.
    icon.addPixmap(DownloadBarDisabledImages().Image(index), QIcon::Disabled);
    return icon;
}

QIcon ActionIcon(int index) {
    const QPixmap image = ActionImages().Image(index);
    // Image returns null for -1 or an out-of-range index, and empty slots are null too. Either way
    // the result is an empty icon, and the action shows no picture.
    return image.isNull() ? QIcon() : QIcon(image);
}

} // namespace sonaris
