#pragma once

#include <QWidget>

namespace sonaris {

// A slider with two marks on one groove: a thumb the user drags (the left
// position) and a mark without a thumb that fills the groove up to it (the
// right position). Dragging reports every move through Changed; a press and
// a release of the mouse come as MousePressed and MouseReleased.
class TRangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit TRangeSlider(QWidget* parent = nullptr);

    int Maximum() const { return FMaximum; }
    void SetMaximum(int maximum);
    int PositionLeft() const { return FLeft; }
    void SetPositionLeft(int value);
    int PositionRight() const { return FRight; }
    void SetPositionRight(int value);

    QSize sizeHint() const override;

signals:
    void Changed();
    void MousePressed();
    void MouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect Groove() const;
    int ValueAt(int x) const;
    int XOf(int value) const;
    void DragTo(int x);

    int FMaximum = 0;
    int FLeft = 0;
    int FRight = 0;
    bool FDragging = false;
};

} // namespace sonaris
