/*
 * Draws the program's icons with QPainter on transparent canvases and groups them into image
 * lists; the order of insertion fixes the indexes other code uses. Each list is built once, on its
 * first call, and then returned by reference. The tray icon is a single picture with an optional
 * running dot, and the idle icon, the work frames, the window icon and the banner all reuse it.
 */
#include "ui/controls/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace sonaris {
namespace {

const QColor kBlue(45, 95, 150);

// Filled transparent because a new pixmap's contents are undefined, and every glyph relies on its
// uncovered parts staying see-through.
QPixmap Canvas(int w = 16, int h = 16) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

QPixmap DownloadArrow(const QColor& color) {
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawRect(6, 1, 4, 7);
    g.drawPolygon(QPolygon({QPoint(2, 7), QPoint(14, 7), QPoint(8, 13)}));
    g.drawRect(2, 14, 12, 2);
    return p;
}

QPixmap ProbeGauge() {
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kBlue, 2));
    // Angles are in sixteenths of a degree, so 0 to 2880 sweeps the upper half of the circle.
    g.drawArc(QRectF(1.5, 3.5, 13, 13), 0, 180 * 16);
    g.drawLine(QPointF(8, 10), QPointF(12, 5));
    return p;
}

QPixmap Badge(const QColor& back, const QString& letter, const QColor& fore = Qt::white) {
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(back);
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // If this font family is missing, Qt substitutes a close match, so the width of the letter can
    // differ between systems.
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(fore);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return p;
}

QPixmap Note(const QColor& color) {
    QPixmap p = Canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawEllipse(QRectF(2, 10, 6, 5));
    g.drawRect(QRectF(6.5, 2, 1.6, 10));
    g.drawPolygon(QPolygonF({QPointF(6.5, 2), QPointF(13, 4), QPointF(13, 7), QPointF(6.5, 5)}));
    return p;
}

QPixmap TrayPicture(int frame, int frames) {
    QPixmap p = Canvas(32, 32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kBlue);
    g.drawEllipse(QRectF(1, 1, 30, 30));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(7, 19, 9, 7));
    g.drawRect(QRectF(13.5, 7, 2.5, 16));
    g.drawPolygon(QPolygonF({QPointF(13.5, 7), QPointF(24, 10), QPointF(24, 14), QPointF(13.5, 11)}));
    // A frame of -1 draws the idle picture. With 8 frames, frame 0 puts the dot at the top of the
    // rim, at (16, 3.5). Frame 2 is a quarter turn clockwise, at (28.5, 16).
    if (frame >= 0) {
        // A dot running round the rim while work is going on.
        const double angle = 2 * 3.14159265 * frame / frames;
        g.setBrush(QColor(120, 220, 120));
        g.drawEllipse(QPointF(16 + 12.5 * std::sin(angle), 16 - 12.5 * std::cos(angle)), 3.5, 3.5);
    }
    return p;
}

constexpr int kTrayFrames = 8;

} // namespace

const TImageList& ButtonImages() {
    // Built once on first use. The order of the Add calls is the index map given in the header, so
    // a new picture belongs at the end.
    static const TImageList images = [] {
        TImageList list;
        list.Add(DownloadArrow(QColor(40, 140, 60)));
        list.Add(ProbeGauge());
        return list;
    }();
    return images;
}

const TImageList& ModeImages() {
    static const TImageList images = [] {
        TImageList list;
        list.Add(Badge(QColor(220, 30, 30), "Y"));
        list.Add(Badge(QColor(30, 120, 200), "R"));
        list.Add(Badge(QColor(70, 110, 160), "В"));
        list.Add(Badge(QColor(170, 20, 30), "R", QColor(255, 220, 220)));
        list.Add(Badge(QColor(240, 140, 20), "@"));
        list.Add(Note(kBlue));
        list.Add(Badge(QColor(120, 170, 60), "М"));
        return list;
    }();
    return images;
}

const TImageList& TrackImages() {
    static const TImageList images = [] {
        TImageList list;
        list.Add(DownloadArrow(kBlue));
        return list;
    }();
    return images;
}

QIcon TrayIdleIcon() {
    return QIcon(TrayPicture(-1, kTrayFrames));
}

QIcon TrayFrame(int frame) {
    // The frame number wraps, so 9 shows frame 1. A negative remainder, such as from -3, fails the
    // frame >= 0 test and draws the idle picture.
    return QIcon(TrayPicture(frame % kTrayFrames, kTrayFrames));
}

int TrayFrameCount() {
    return kTrayFrames;
}

QIcon AppIcon() {
    return TrayIdleIcon();
}

QPixmap Banner(int width, const QString& text) {
    QPixmap p(width, 48);
    QPainter g(&p);
    QLinearGradient fill(0, 0, 0, 48);
    fill.setColorAt(0, QColor(89, 125, 163));
    fill.setColorAt(1, QColor(54, 91, 133));
    g.fillRect(p.rect(), fill);
    g.setRenderHint(QPainter::Antialiasing);
    // The 32-pixel picture sits 8 pixels from the top and left. The text box starts at 48 and
    // stops 8 pixels short of the right edge, which keeps the margins even.
    g.drawPixmap(8, 8, TrayPicture(-1, kTrayFrames));
    QFont f("DejaVu Sans");
    f.setPixelSize(18);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(48, 0, width - 56, 48), Qt::AlignVCenter | Qt::AlignLeft, text);
    return p;
}

} // namespace sonaris
