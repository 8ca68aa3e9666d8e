/*
 * Tests TVirtualButtonTree, a tree view whose cells can carry a clickable image button supplied
 * per cell through OnGetButtonInfo. The fixture sends synthetic mouse events to the viewport and
 * records every OnButtonClick. It then checks the hot cell tracking, which cell a click reports,
 * and the pixels painted in each button square. The expected drawing is buttons only on the hot
 * row, with the hot cell's button veiled in white. A separate test checks that rows with and
 * without icons share one height across trees.
 */
#include "ui/controls/ImageList.h"
#include "ui/controls/VirtualButtonTree.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

struct TClick {
    int Row;
    int Column;
};

// A shown 3 x 3 tree whose columns 1 and 2 carry a red 16-pixel button at the
// left of the cell; every click is recorded.
class ButtonTreeTest : public ::testing::Test {
protected:
    // Size hints of 100 x 20 with 100-pixel columns leave every cell room for a 16 x 16 button
    // placed 2 pixels in and 1 down. The tree is shown and events processed before any clicks, so
    // visualRect returns real geometry.
    void SetUp() override {
        for (int r = 0; r < 3; ++r) {
            QList<QStandardItem*> row;
            for (int c = 0; c < 3; ++c) {
                row << new QStandardItem(QString("r%1c%2").arg(r).arg(c));
                row.last()->setSizeHint(QSize(100, 20)); // room for the whole 16-pixel button
            }
            Model.appendRow(row);
        }
        QPixmap red(16, 16);
        red.fill(Qt::red);
        // This red square becomes image 0, the one ButtonPixels counts.
        Images.Add(red);
        Tree.setModel(&Model);
        for (int c = 0; c < 3; ++c)
            Tree.setColumnWidth(c, 100);
        Tree.resize(340, 200);
        Tree.show();
        QApplication::processEvents();
        // Only the row and column of each reported click are kept.
        Tree.OnButtonClick = [this](TVirtualButtonTree*, const QModelIndex& node, int column) {
            Clicks.push_back({node.row(), column});
        };
    }

    // Column 0 never gets a button; columns 1 and 2 get image 0 from list in a 16 x 16 rect moved
    // 2 right and 1 down from the cell's top left. With nullptr the buttons exist but have no
    // image to draw.
    void GiveButtons(const TImageList* list) {
        Tree.OnGetButtonInfo = [list](TVirtualButtonTree*, const QModelIndex&, int column, QRect& rect,
                                      bool& hasButton, QString&, int& imageIndex,
                                      const TImageList*& imageList) {
            if (column == 0)
                return;
            hasButton = true;
            imageList = list;
            imageIndex = 0;
            rect = QRect(rect.left() + 2, rect.top() + 1, 16, 16);
        };
    }

    // Gives a point dx pixels into the cell at its vertical centre. The default of 50 lands on the
    // text, past the button's x span of 2 to 17.
    QPoint CellPoint(int row, int column, int dx = 50) {
        const QRect cell = Tree.visualRect(Model.index(row, column));
        return QPoint(cell.left() + dx, cell.center().y());
    }

    // Events go to the viewport, which is where the view handles mouse input. The global position
    // is derived from the local one.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* vp = Tree.viewport();
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void Move(QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
        Send(QEvent::MouseMove, pos, Qt::NoButton, held);
    }
    void Press(QPoint pos) { Send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint pos) { Send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }
    // Moving first lets the tree update its hot cell before the press, as a real pointer would.
    void Click(QPoint pos) {
        Move(pos);
        Press(pos);
        Release(pos);
    }

    // Pixels of a cell's button square: pure red, and red veiled with white.
    std::pair<int, int> ButtonPixels(int row, int column) {
        // The grab is scanned over the 16 x 16 square at (left + 2, top + 1), clipped to the
        // cell's bottom. Each coordinate is scaled by grab size over widget size, so a grab taken
        // at a device pixel ratio above 1 still maps each logical pixel. A fully drawn button
        // gives 256 in one of the two counts.
        const QImage image = Tree.viewport()->grab().toImage();
        const QRect cell = Tree.visualRect(Model.index(row, column));
        int red = 0, veiled = 0;
        for (int y = cell.top() + 1; y < cell.top() + 17 && y <= cell.bottom(); ++y)
            for (int x = cell.left() + 2; x < cell.left() + 18; ++x) {
                const QColor c = image.pixelColor(x * image.width() / Tree.viewport()->width(),
                                                  y * image.height() / Tree.viewport()->height());
                // Near-pure red counts as red. A full red channel with green and blue both between
                // 100 and 160 counts as veiled, the pinkish mix red becomes under white.
                if (c.red() > 240 && c.green() < 20 && c.blue() < 20)
                    ++red;
                else if (c.red() > 240 && c.green() > 100 && c.green() < 160 && c.blue() > 100 &&
                         c.blue() < 160)
                    ++veiled;
            }
        return {red, veiled};
    }

    QStandardItemModel Model;
    TVirtualButtonTree Tree;
    TImageList Images;
    std::vector<TClick> Clicks;
};

// With no OnGetButtonInfo handler, no hot cell is tracked and OnButtonClick never fires, yet the
// base view's selection still follows the click.
TEST_F(ButtonTreeTest, WithoutButtonInfoTheTreeTracksNothingAndReportsNoClick) {
    Click(CellPoint(1, 1));
    EXPECT_FALSE(Tree.HotNode().isValid());
    EXPECT_TRUE(Clicks.empty());
    // The base control still selects the row.
    EXPECT_EQ(Tree.currentIndex().row(), 1);
}

// While row 1 is hot, rows 0 and 2 paint no button pixels, and in row 1 only the hot column is
// veiled. Moving to row 2 moves both the icons and the veil.
TEST_F(ButtonTreeTest, IconsAppearOnlyOnTheHotRowAndTheHotCellIsVeiled) {
    GiveButtons(&Images);
    Move(CellPoint(1, 1));
    EXPECT_EQ(Tree.HotNode().row(), 1);
    EXPECT_EQ(Tree.HotColumn(), 1);
    for (int row : {0, 2})
        for (int column : {1, 2})
            EXPECT_EQ(ButtonPixels(row, column), std::make_pair(0, 0)) << row << "," << column;
    EXPECT_EQ(ButtonPixels(1, 1).second, 256); // the hot cell's button is veiled white
    EXPECT_EQ(ButtonPixels(1, 2).first, 256);  // the other button of the row is plain

    Move(CellPoint(2, 2));
    EXPECT_EQ(ButtonPixels(1, 1), std::make_pair(0, 0));
    EXPECT_EQ(ButtonPixels(2, 2).second, 256);
    EXPECT_EQ(ButtonPixels(2, 1).first, 256);
}

// MouseInButton tells whether the last click hit the button rect: an offset of 70 misses it and 8
// hits it. All three clicks are reported, including the one in column 0, which has no button.
TEST_F(ButtonTreeTest, ClicksReportTheCellAnywhereInItWithOrWithoutAButton) {
    GiveButtons(&Images);
    Click(CellPoint(0, 2, 70)); // on the text, right of the button
    EXPECT_FALSE(Tree.MouseInButton());
    Click(CellPoint(2, 1, 8)); // on the button itself
    EXPECT_TRUE(Tree.MouseInButton());
    Click(CellPoint(1, 0)); // a cell without a button
    ASSERT_EQ(Clicks.size(), 3u);
    EXPECT_EQ(Clicks[0].Row, 0);
    EXPECT_EQ(Clicks[0].Column, 2);
    EXPECT_EQ(Clicks[1].Row, 2);
    EXPECT_EQ(Clicks[1].Column, 1);
    EXPECT_EQ(Clicks[2].Row, 1);
    EXPECT_EQ(Clicks[2].Column, 0);
}

// The click is reported for the cell under the release, not the press. Pressed holds only between
// press and release.
TEST_F(ButtonTreeTest, PressOnOneRowAndReleaseOnAnotherReportsTheSecondRow) {
    GiveButtons(&Images);
    Move(CellPoint(0, 1));
    Press(CellPoint(0, 1));
    EXPECT_TRUE(Tree.Pressed());
    Move(CellPoint(2, 2), Qt::LeftButton);
    Release(CellPoint(2, 2));
    EXPECT_FALSE(Tree.Pressed());
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0].Row, 2);
    EXPECT_EQ(Clicks[0].Column, 2);
}

// With a null image list nothing is painted even on the hot row, but the cell still reports
// clicks.
TEST_F(ButtonTreeTest, AButtonWithoutImagesDrawsNothingButStillGetsItsClicks) {
    GiveButtons(nullptr);
    Move(CellPoint(1, 2));
    EXPECT_EQ(ButtonPixels(1, 1), std::make_pair(0, 0));
    EXPECT_EQ(ButtonPixels(1, 2), std::make_pair(0, 0));
    Click(CellPoint(1, 2));
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0].Column, 2);
}

// The point 5 pixels above the viewport's bottom lies below all three rows. A click there still
// reports the hot cell left by the last move. Once that row is removed the hot node is cleared, so
// the same click reports nothing.
TEST_F(ButtonTreeTest, TheHotCellStaysWhenThePointerLeavesTheRowsAndGoesWhenItsRowDoes) {
    GiveButtons(&Images);
    Move(CellPoint(2, 1));
    const QPoint below(50, Tree.viewport()->height() - 5);
    ASSERT_FALSE(Tree.indexAt(below).isValid());
    Click(below);
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0].Row, 2);

    Model.removeRow(2);
    EXPECT_FALSE(Tree.HotNode().isValid());
    Click(below);
    EXPECT_EQ(Clicks.size(), 1u); // a removed row is never reported
}

// The 24-pixel icon is taller than a button. Both rows, and the single row of a text-only tree,
// are expected to share one height of at least kMinRowHeight.
TEST(ButtonTreeRows, RowsWithAndWithoutIconsAreOneHeightInEveryList) {
    QPixmap tall(16, 24);
    tall.fill(Qt::blue);
    QStandardItemModel withIcons(0, 2);
    withIcons.appendRow({new QStandardItem("без значка"), new QStandardItem("1")});
    withIcons.appendRow({new QStandardItem(QIcon(tall), "со значком"), new QStandardItem("2")});
    QStandardItemModel textOnly(0, 1);
    textOnly.appendRow(new QStandardItem("текст"));
    TVirtualButtonTree a;
    a.setModel(&withIcons);
    TVirtualButtonTree b;
    b.setModel(&textOnly);
    for (TVirtualButtonTree* tree : {&a, &b}) {
        tree->resize(300, 200);
        tree->show();
    }
    QApplication::processEvents();
    const int height = a.RowHeight();
    EXPECT_GE(height, TVirtualButtonTree::kMinRowHeight);
    EXPECT_EQ(a.visualRect(withIcons.index(0, 0)).height(), height);
    EXPECT_EQ(a.visualRect(withIcons.index(1, 0)).height(), height);
    EXPECT_EQ(b.visualRect(textOnly.index(0, 0)).height(), height);
}

} // namespace
} // namespace sonaris
