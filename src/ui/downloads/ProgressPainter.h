#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace sonaris {

class TDLInfo;

// The progress column of a download row: a gradient bar, green while the
// bitrate is being chosen and blue otherwise, drawn anti-aliased across the
// cell up to the task's percentage, with the percentage text over it.
void PaintProgressCell(QPainter& painter, const QRect& cell, const TDLInfo& task, const QString& text,
                       const QFont& font, const QColor& textColor);

} // namespace sonaris
