/*
 * Paints a groove, a filled span from the groove's start to the right position, and a thumb at the
 * left position. XOf maps values to pixels and ValueAt maps them back. Mouse presses and moves
 * drive the left position through SetPositionLeft, which is the one setter that emits Changed, and
 * it does so only when the value differs.
 */
#include "ui/controls/RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace sonaris {

namespace {
constexpr int kThumbWidth = 8;
const QColor kGroove(214, 224, 238);
const QColor kDownloaded(120, 190, 240);
const QColor kThumb(40, 90, 160);
} // namespace

TRangeSlider::TRangeSlider(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(16);
    setCursor(Qt::PointingHandCursor);
}

QSize TRangeSlider::sizeHint() const {
    return {154, 18};
}

void TRangeSlider::SetMaximum(int maximum) {
    // A negative maximum becomes 0. Both positions are pulled down to stay in range, and no
    // Changed is emitted.
    FMaximum = std::max(0, maximum);
    FLeft = std::min(FLeft, FMaximum);
    FRight = std::min(FRight, FMaximum);
    update();
}

void TRangeSlider::SetPositionLeft(int value) {
    const int clamped = std::clamp(value, 0, FMaximum);
    if (clamped == FLeft)
        return;
    FLeft = clamped;
    update();
    emit Changed();
}

void TRangeSlider::SetPositionRight(int value) {
    FRight = std::clamp(value, 0, FMaximum);
    update();
}

QRect TRangeSlider::Groove() const {
    // Inset by half a thumb on each side, so the thumb still fits inside the widget at 0 and at
    // the maximum.
    return QRect(kThumbWidth / 2, height() / 2 - 3, width() - kThumbWidth, 6);
}

int TRangeSlider::XOf(int value) const {
    const QRect groove = Groove();
    if (FMaximum <= 0)
        return groove.left();
    // The product is taken in 64 bits so large values cannot overflow. Example: a widget 154 wide
    // gives a 146-pixel groove starting at x 4. With a maximum of 1000, the value 500 sits at 4 +
    // 73 = 77, and ValueAt(77) returns 500.
    return groove.left() + int(qint64(groove.width()) * value / FMaximum);
}

int TRangeSlider::ValueAt(int x) const {
    const QRect groove = Groove();
    if (groove.width() <= 0)
        return 0;
    return int(qint64(FMaximum) * std::clamp(x - groove.left(), 0, groove.width()) / groove.width());
}

void TRangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect groove = Groove();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGroove);
    painter.drawRoundedRect(groove, 3, 3);
    QRect downloaded = groove;
    downloaded.setRight(XOf(FRight));
    painter.setBrush(kDownloaded);
    painter.drawRoundedRect(downloaded, 3, 3);
    const int x = XOf(FLeft);
    painter.setBrush(isEnabled() ? kThumb : Qt::gray);
    painter.drawRoundedRect(QRect(x - kThumbWidth / 2, 1, kThumbWidth, height() - 2), 2, 2);
}

void TRangeSlider::DragTo(int x) {
    SetPositionLeft(ValueAt(x));
}

void TRangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    FDragging = true;
    emit MousePressed();
    DragTo(event->position().toPoint().x());
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (FDragging)
        DragTo(event->position().toPoint().x());
}

void TRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    emit MouseReleased();
}

} // namespace sonaris
