#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QModelIndex;
class QPainter;

namespace sonaris {

// The progress cell of a download row, from the model's roles (ProgressRole,
// ProbingRole): a gradient bar, green while the bitrate is being chosen and
// blue otherwise, drawn anti-aliased across the cell up to the percentage,
// with the cell's text over it. Nothing for a row without a bar.
void PaintProgressCell(QPainter& painter, const QRect& cell, const QModelIndex& index, const QFont& font,
                       const QColor& textColor);

} // namespace sonaris
