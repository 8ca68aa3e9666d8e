#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTreeView>
#include <functional>

class QPainter;

namespace sonaris {

class TImageList;
class TVirtualButtonTree;

// Asked for every cell while tracking the mouse (buttonRect starts as the cell
// in cell coordinates) and while painting (buttonRect starts as the cell in paint
// coordinates). hasButton starts false, caption empty, imageIndex -1, imageList null.
using TVTGetButtonInfo =
    std::function<void(TVirtualButtonTree* sender, const QModelIndex& node, int column, QRect& buttonRect,
                       bool& hasButton, QString& caption, int& imageIndex, const TImageList*& imageList)>;
// A left click on the hot cell; node is the row's index in column 0.
using TVTButtonClick = std::function<void(TVirtualButtonTree* sender, const QModelIndex& node, int column)>;
// Runs after a cell (and its button) has been painted.
using TVTAfterCellPaint = std::function<void(TVirtualButtonTree* sender, QPainter& painter,
                                             const QModelIndex& cell, const QRect& rect)>;

// The list control of every result list: a column tree whose cells may carry a
// small icon button. Buttons are drawn only on the row under the mouse, the cell
// under the mouse is highlighted, and a left click anywhere in a cell reports
// that cell (the hot cell) to the owner.
class TVirtualButtonTree : public QTreeView {
    Q_OBJECT
public:
    explicit TVirtualButtonTree(QWidget* parent = nullptr);

    TVTGetButtonInfo OnGetButtonInfo;
    TVTButtonClick OnButtonClick;
    TVTAfterCellPaint OnAfterCellPaint;

    // Background of the row under the mouse unless it is the focused row;
    // invalid (the default) paints it like any other row.
    void SetHotRowColor(const QColor& color) { FHotRowColor = color; }
    QColor HotRowColor() const { return FHotRowColor; }

    // The one height of every row: room for a 16-pixel icon and a line of text.
    static constexpr int kMinRowHeight = 18;
    int RowHeight() const;

    // Row (column 0) and column found under the mouse at the last movement. The
    // hot cell stays when the pointer leaves the rows, so a click below the last
    // row still reports it.
    QModelIndex HotNode() const { return FHotNode; }
    int HotColumn() const { return FHotColumn; }
    QPoint LastMousePos() const { return FLastMousePos; }
    bool MouseInButton() const { return FMouseInButton; }
    bool Pressed() const { return FPressed; }

    // The row of a cell as the node handed to the events (its column-0 index).
    static QModelIndex NodeOf(const QModelIndex& cell) { return cell.siblingAtColumn(0); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TButtonTreeDelegate;
    void RepaintRow(const QModelIndex& node);
    void TrackMouse(QPoint pos);

    QPersistentModelIndex FHotNode;
    int FHotColumn = -1;
    QPoint FLastMousePos;
    bool FMouseInButton = false;
    bool FPressed = false;
    QColor FHotRowColor;
};

} // namespace sonaris
