#pragma once

#include <QColor>

class QWidget;

namespace sonaris {

// Fills the widget's background with a colour of its own.
void SetBackground(QWidget* widget, const QColor& color);
// Places a window centred on the window of its parent (if it has one).
void CentreOnParent(QWidget* window);

} // namespace sonaris
