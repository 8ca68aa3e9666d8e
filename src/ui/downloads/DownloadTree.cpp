/*
 * Adds drag-and-drop reordering and an Enter-key hook to the download list's button tree. The drag
 * handlers accept every drag as a copy, whatever its source. DropPlaceAt turns a viewport point
 * into a row and a place relative to that row. dropEvent uses that place to have
 * TDownloadListModel::DropRow move the current row.
 */
#include "ui/downloads/DownloadTree.h"

#include <QDropEvent>
#include <QKeyEvent>

namespace sonaris {

TDownloadTree::TDownloadTree(QWidget* parent) : TVirtualButtonTree(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// Returns Nowhere with targetRow -1 over empty space. Otherwise it returns the row under the
// point, and Above, Below or OnItem by where the point falls inside that row.
TDropPlace TDownloadTree::DropPlaceAt(QPoint pos, int& targetRow) const {
    const QModelIndex cell = indexAt(pos);
    targetRow = cell.isValid() ? cell.row() : -1;
    if (!cell.isValid())
        return TDropPlace::Nowhere;
    const QRect rect = visualRect(cell);
    // The outer quarters of a row mean "between rows", the middle "onto it".
    const int margin = qMax(2, rect.height() / 4);
    // Example: a row at top 100 with height 20 has bottom 119 and margin 5. So y 100–104 is Above,
    // y 115–119 is Below and y 105–114 is OnItem.
    if (pos.y() < rect.top() + margin)
        return TDropPlace::Above;
    if (pos.y() > rect.bottom() - margin)
        return TDropPlace::Below;
    return TDropPlace::OnItem;
}

// Forcing CopyAction and accepting after the base handler lets any drag, including one from
// outside the view, be dropped here.
void TDownloadTree::dragEnterEvent(QDragEnterEvent* event) {
    TVirtualButtonTree::dragEnterEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TDownloadTree::dragMoveEvent(QDragMoveEvent* event) {
    TVirtualButtonTree::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TDownloadTree::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base dropEvent is not called, so the drag state and the drop indicator are cleared by
    // hand here.
    setState(NoState);
    viewport()->update();
    auto* list = qobject_cast<TDownloadListModel*>(model());
    const QModelIndex focused = currentIndex();
    // Nothing moves when the model is not a TDownloadListModel or no row is current. The drop is
    // still accepted.
    if (!list || !focused.isValid())
        return;
    int target = -1;
    const TDropPlace place = DropPlaceAt(event->position().toPoint(), target);
    // The focused row travels with its row through the model's move.
    list->DropRow(focused.row(), target, place);
}

// Return and Enter reach OnEnter and stop there only when OnEnter is set. Otherwise they and every
// other key go to the base tree.
void TDownloadTree::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnEnter) {
        OnEnter();
        return;
    }
    TVirtualButtonTree::keyPressEvent(event);
}

} // namespace sonaris
