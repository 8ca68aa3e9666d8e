#pragma once

#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/DownloadListModel.h"

#include <functional>

namespace sonaris {

// VirtualDownloadList: the button tree that accepts every drop and moves only
// the focused row to where it was let go.
class TDownloadTree : public TVirtualButtonTree {
    Q_OBJECT

public:
    explicit TDownloadTree(QWidget* parent = nullptr);

    // Where a drop at `pos` (viewport coordinates) lands: the row under it and
    // the place relative to that row.
    TDropPlace DropPlaceAt(QPoint pos, int& targetRow) const;

    // Enter in the list runs the start action.
    std::function<void()> OnEnter;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace sonaris
