/*
 * A tree view with mouse tracking records the cell under the pointer as the hot cell, and a
 * delegate reads that state when it paints. Both ask the owner's OnGetButtonInfo about the same
 * cell. TrackMouse uses the answer to learn whether the pointer is on the button, and the delegate
 * uses it to place and draw the icon. A left press that the view saw, followed by a release,
 * reports the hot cell through OnButtonClick.
 */
#include "ui/controls/VirtualButtonTree.h"

#include "ui/controls/ImageList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace sonaris {

// Paints the cell as the base control does, then its button: the icon only on
// the hot row, and a white veil over the hot cell's button.
class TButtonTreeDelegate : public QStyledItemDelegate {
public:
    explicit TButtonTreeDelegate(TVirtualButtonTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}

    // Every row is as high as the tallest cell could be: a 16-pixel icon or a
    // line of text, whichever is more, so rows with and without icons line up.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FTree->RowHeight());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QModelIndex node = TVirtualButtonTree::NodeOf(index);
        // Compared as column-0 indexes, so every cell of the hot row counts as hot.
        const bool hotRow = FTree->FHotNode.isValid() && node == FTree->FHotNode;
        // The focused row keeps its selection look instead of taking the hot colour.
        if (hotRow && FTree->FHotRowColor.isValid() &&
            node != TVirtualButtonTree::NodeOf(FTree->currentIndex()))
            painter->fillRect(option.rect, FTree->FHotRowColor);
        QStyledItemDelegate::paint(painter, option, index);

        if (FTree->OnGetButtonInfo) {
            QRect buttonRect = option.rect;
            bool hasButton = false;
            QString caption;
            int imageIndex = -1;
            const TImageList* imageList = nullptr;
            FTree->OnGetButtonInfo(FTree, node, index.column(), buttonRect, hasButton, caption, imageIndex,
                                   imageList);
            // Buttons on other rows stay hidden until the pointer reaches their row.
            if (hasButton && hotRow && imageList && imageIndex >= 0) {
                painter->save();
                imageList->Draw(*painter, buttonRect.topLeft(), imageIndex);
                if (index.column() == FTree->FHotColumn)
                    painter->fillRect(buttonRect, QColor(255, 255, 255, 128));
                painter->restore();
            }
        }
        if (FTree->OnAfterCellPaint)
            FTree->OnAfterCellPaint(FTree, *painter, index, option.rect);
    }

private:
    TVirtualButtonTree* FTree;
};

TVirtualButtonTree::TVirtualButtonTree(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new TButtonTreeDelegate(this));
    setMouseTracking(true);
    // Uniform heights let the view size all rows from one row, which matches the delegate's single
    // fixed height.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
}

int TVirtualButtonTree::RowHeight() const {
    // Example: a font 16 pixels high gives 20, and a smaller font still gets 18.
    return std::max(kMinRowHeight, fontMetrics().height() + 4);
}

void TVirtualButtonTree::RepaintRow(const QModelIndex& node) {
    if (!node.isValid())
        return;
    QRect row = visualRect(node);
    // Widened to the full viewport because the button and its veil can be in any column, while
    // visualRect of the node covers only column 0.
    row.setLeft(0);
    row.setRight(viewport()->width());
    viewport()->update(row);
}

void TVirtualButtonTree::TrackMouse(QPoint pos) {
    // The old hot row is repainted first, so its button disappears when the pointer moves to
    // another row.
    if (FHotNode.isValid())
        RepaintRow(FHotNode);
    const QModelIndex cell = indexAt(pos);
    if (!cell.isValid())
        return;
    // Without OnGetButtonInfo no cell becomes hot, so OnButtonClick is never called.
    if (!OnGetButtonInfo)
        return;
    const QRect cellRect = visualRect(cell).intersected(viewport()->rect());
    QRect buttonRect(0, 0, cellRect.width(), cellRect.height());
    bool hasButton = false;
    QString caption;
    int imageIndex = -1;
    const TImageList* imageList = nullptr;
    const QModelIndex node = NodeOf(cell);
    OnGetButtonInfo(this, node, cell.column(), buttonRect, hasButton, caption, imageIndex, imageList);
    // Moves the button from cell to viewport coordinates, one pixel wider on the right, so the
    // pointer can be tested against it.
    const QRect place(cellRect.left() + buttonRect.left(), cellRect.top() + buttonRect.top(),
                      buttonRect.width() + 1, buttonRect.height());
    FHotNode = node;
    FHotColumn = cell.column();
    FLastMousePos = pos;
    FMouseInButton = place.contains(pos);
    RepaintRow(node);
}

void TVirtualButtonTree::mouseMoveEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

void TVirtualButtonTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        FPressed = true;
    QTreeView::mousePressEvent(event);
}

void TVirtualButtonTree::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The click goes to the last hot cell whether or not the pointer is on its button. It is
        // reported only after a left press that this view received.
        if (OnButtonClick && FHotNode.isValid() && FPressed)
            OnButtonClick(this, FHotNode, FHotColumn);
        FPressed = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

} // namespace sonaris
