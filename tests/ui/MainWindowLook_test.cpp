// The main window as a user meets it: lists that use their width, sort arrows
// only where a click sorts, status texts that say what happened, and a query
// box that searches exactly what was typed.
#include "MainWindowFixture.h"

#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/DownloadListFrame.h"
#include "vk/VKApiThread.h"

#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace sonaris::test {
namespace {

using MainWindowLook = MainWindowFixture;

// Types text as keys pressed one by one (QTest knows only Latin keys).
void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

int OtherColumnsWidth(const QTreeView* list, int nameColumn) {
    int width = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (c != nameColumn && !list->isColumnHidden(c))
            width += list->columnWidth(c);
    return width;
}

TEST_F(MainWindowLook, TheNameColumnsTakeTheSpareWidth) {
    Form->resize(1100, 700);
    auto* audio = Find<TVirtualButtonTree>("AudioTree");
    QTreeView* downloads = Form->DownloadFrame()->VirtualDownloadList;
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    QApplication::processEvents();
    const struct {
        QTreeView* List;
        int NameColumn;
    } lists[] = {{audio, 2}, {downloads, 0}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.List->objectName().toStdString());
        EXPECT_EQ(l.List->header()->length(), l.List->viewport()->width());
        EXPECT_EQ(l.List->columnWidth(l.NameColumn),
                  l.List->viewport()->width() - OtherColumnsWidth(l.List, l.NameColumn));
    }
    EXPECT_EQ(audio->columnWidth(1), 120);
    EXPECT_EQ(downloads->columnWidth(3), 140);

    // A wider window gives the names all the new room; the other columns keep theirs.
    const int title = audio->columnWidth(2);
    const int others = OtherColumnsWidth(audio, 2);
    const int name = downloads->columnWidth(0);
    Form->resize(1300, 700);
    QApplication::processEvents();
    EXPECT_EQ(audio->columnWidth(2), title + 200);
    EXPECT_EQ(OtherColumnsWidth(audio, 2), others);
    EXPECT_EQ(downloads->columnWidth(0), name + 200);
}

TEST_F(MainWindowLook, OnlyColumnsThatSortShowTheSortArrow) {
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    auto* tree = Find<TVirtualButtonTree>("AudioTree");
    QHeaderView* header = tree->header();
    const struct {
        int Column;
        bool Arrow;
    } clicks[] = {{1, true}, {0, false}, {3, true}, {4, false}, {5, false}, {6, false}, {2, true}};
    for (const auto& c : clicks) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c.Column) + 5, header->height() / 2));
        EXPECT_EQ(header->isSortIndicatorShown(), c.Arrow) << "column " << c.Column;
    }
}

TEST_F(MainWindowLook, ASearchThatFindsNothingSaysSo) {
    const QString query = "Щщщъъъ нет такой песни";
    Search(query);
    EXPECT_TRUE(WaitFor(
        [&] { return Form->StatusText() == "По запросу \"" + query + "\" ничего не найдено."; }, 20000))
        << Form->StatusText().toStdString();
}

TEST_F(MainWindowLook, AStoppedSearchStillSaysItWasStoppedWhenItsWorkerEnds) {
    SlowSearches(1500);
    Search(FirstArtist());
    ASSERT_TRUE(WaitFor([&] { return Find<QPushButton>("StopButton")->isVisible(); }));
    QPointer<TVKApiThread> worker = Form->VClient()->SearchThread();
    ASSERT_TRUE(worker);
    Find<QPushButton>("StopButton")->click();
    ASSERT_TRUE(WaitFor([&] { return worker.isNull(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(Form->StatusText(), "Поиск прерван.");
}

TEST_F(MainWindowLook, EnterSearchesWhatWasTypedAndTheHistoryIsOfferedInAPopup) {
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    EXPECT_EQ(SearchText()->completer()->completionMode(), QCompleter::PopupCompletion);

    // The start of a query in the history, then Enter: the typed text is searched.
    SearchText()->lineEdit()->clear();
    const QString typed = query.left(2);
    Type(SearchText()->lineEdit(), typed);
    EXPECT_EQ(SearchText()->lineEdit()->text(), typed);
    QTest::keyClick(SearchText()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Form->VClient()->FQuery, typed);
    ASSERT_TRUE(WaitFor([&] { return !Form->VClient()->SearchThread(); }, 20000));

    // The same query in other letter case is searched as typed too.
    SearchText()->lineEdit()->setText(query.toLower());
    QTest::keyClick(SearchText()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Form->VClient()->FQuery, query.toLower());
}

} // namespace
} // namespace sonaris::test
