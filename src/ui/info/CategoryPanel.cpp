/*
 * A panel with a checkable caption button over one content widget. The button's checked state
 * means open. Toggling it, or calling SetCollapsed, shows or hides the content and switches the
 * arrow between down and right.
 */
#include "ui/info/CategoryPanel.h"

#include <QVBoxLayout>

namespace sonaris {

TCategoryPanel::TCategoryPanel(const QString& caption, QWidget* content, QWidget* parent)
    : QWidget(parent), FCaption(new QToolButton(this)), FContent(content) {
    FCaption->setText(caption);
    FCaption->setCheckable(true);
    FCaption->setChecked(true);
    FCaption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FCaption->setArrowType(Qt::DownArrow);
    FCaption->setAutoRaise(true);
    FCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FCaption);
    layout->addWidget(FContent, 1);
    // SetCollapsed sets the checked state again, but toggled fires only on a change, so the two do
    // not loop.
    connect(FCaption, &QToolButton::toggled, this, [this](bool open) { SetCollapsed(!open); });
}

void TCategoryPanel::SetCollapsed(bool collapsed) {
    FContent->setVisible(!collapsed);
    // Keeps the button in step when the panel is folded by code rather than by a click.
    FCaption->setChecked(!collapsed);
    FCaption->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
}

} // namespace sonaris
