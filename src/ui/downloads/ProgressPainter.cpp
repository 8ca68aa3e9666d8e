/*
 * Draws the progress cell of a download row over what the list has already painted. It reads
 * ProgressRole for the percentage, ProbingRole for the colour scheme and the display text. It
 * draws a rounded outline, fills a rounded gradient bar in proportion to the percentage, and
 * repaints the text centred in the cell. The painter's state is saved and restored around the
 * drawing.
 */
#include "ui/downloads/ProgressPainter.h"

#include "ui/downloads/DownloadListModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace sonaris {

void PaintProgressCell(QPainter& painter, const QRect& cell, const QModelIndex& index, const QFont& font,
                       const QColor& textColor) {
    // Rows whose ProgressRole holds no value get no bar at all.
    const QVariant progress = index.data(TDownloadListModel::ProgressRole);
    if (!progress.isValid())
        return;
    const bool probing = index.data(TDownloadListModel::ProbingRole).toBool();
    const int percent = progress.toInt();
    const QString text = index.data().toString();
    // The frame is inset 1.5 px at the sides and 2.5 px at top and bottom. For example, a 100×20
    // cell gives a 97×15 frame. Cells too small for any frame are skipped.
    const QRectF frame = QRectF(cell).adjusted(1.5, 2.5, -1.5, -2.5);
    if (frame.width() <= 0 || frame.height() <= 0)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient runs from the frame's top to its bottom, so the shading changes down the
    // bar, not along it.
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    if (probing) {
        gradient.setColorAt(0, QColor(240, 252, 217));
        gradient.setColorAt(1, QColor(217, 245, 167));
    } else {
        gradient.setColorAt(0, QColor(217, 240, 252));
        gradient.setColorAt(1, QColor(167, 217, 245));
    }
    painter.setPen(QPen(probing ? QColor(190, 225, 130) : QColor(140, 195, 230), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 2, 2);
    // At 0 % only the outline is drawn. At 40 % of a 97 px frame the bar is 38.8 px wide and
    // starts at the frame's left edge.
    if (percent > 0) {
        QRectF bar = frame;
        bar.setWidth(frame.width() * percent / 100.0);
        QPainterPath path;
        path.addRoundedRect(bar, 2, 2);
        painter.fillPath(path, gradient);
    }
    // Antialiasing is switched off and bold or italic is removed, so the text is drawn plain
    // whatever the row's font.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont regular = font;
    regular.setBold(false);
    regular.setItalic(false);
    painter.setFont(regular);
    painter.setPen(textColor);
    // The text again on top of the bar, in the place the list drew it.
    painter.drawText(cell, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace sonaris
