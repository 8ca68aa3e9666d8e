/*
 * Two small widget helpers: one gives a widget a filled background of its own, and the other
 * centres a window on its parent's window.
 */
#include "ui/controls/WidgetLook.h"

#include <QWidget>

namespace sonaris {

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
    // Without auto-fill the widget does not paint its Window colour, so the new palette would have
    // no visible effect.
    widget->setAutoFillBackground(true);
}

void CentreOnParent(QWidget* window) {
    if (QWidget* parent = window->parentWidget())
        window->move(parent->window()->geometry().center() - window->rect().center());
}

} // namespace sonaris
