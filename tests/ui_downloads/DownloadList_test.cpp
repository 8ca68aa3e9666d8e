// The download list window without network: texts, the start action by state,
// visibility rules, deleting, reordering by drop, moving files, the toolbar.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/downloads/DownloadListModel.h"
#include "ui/downloads/DownloadTree.h"
#include "ui/options/OptionsForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace sonaris::test {
namespace {

// Each test gets a freshly shown 700 by 400 TDownloadListFrame and waits until it is exposed, so
// sizes and visibility can be checked. Tasks are added to the shared DownloadQueue, which the
// frame follows.
class DownloadListTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        FFrame = std::make_unique<TDownloadListFrame>();
        FFrame->resize(700, 400);
        FFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FFrame.get()));
    }
    void TearDown() override {
        // The frame is destroyed before the base teardown runs.
        FFrame.reset();
        TUiTest::TearDown();
    }

    // Only the current index in column 0 is set, and most actions below read the focused task from
    // it.
    void Focus(int row) { FFrame->VirtualDownloadList->setCurrentIndex(FFrame->Model()->index(row, 0)); }
    QString Cell(int row, int column) const { return FFrame->Model()->index(row, column).data().toString(); }
    // Names reads the queue, not the view, so order checks reflect the queue's own order after
    // drops and deletes.
    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < DownloadQueue().Count(); ++row)
            names << QFileInfo(DownloadQueue().At(row)->LocalPath()).fileName();
        return names;
    }

    std::unique_ptr<TDownloadListFrame> FFrame;
};

TEST_F(DownloadListTest, ColumnsShowNameSizePercentAndStatus) {
    auto done = AddTask("Сплин - Моё сердце.mp3", dsDone, 1000);
    auto fresh = AddTask("clip.flv", dsQueued);
    auto failed = AddTask("broken.mp3", dsError);
    // 5 * 1048576 bytes must show as "5 мб", so sizes are counted in units of 1048576.
    done->SetSize(5 * 1048576);
    failed->SetStatusText("Ошибка: 404");
    fresh->SetStatusText("В очереди");
    // A never-true condition with a 50 ms limit just lets pending events run so the model picks up
    // the changes.
    WaitFor([] { return false; }, 50);

    const TDownloadListModel& model = *FFrame->Model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Имя файла");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Размер");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Статус");
    // The name takes the width the other columns leave.
    QTreeView* list = FFrame->VirtualDownloadList;
    // Size, percent and status are fixed at 80, 90 and 140 pixels. The name column gets the
    // viewport width minus their 310.
    EXPECT_EQ(list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3), 80 + 90 + 140);
    EXPECT_EQ(list->columnWidth(0), list->viewport()->width() - (80 + 90 + 140));

    EXPECT_EQ(Cell(0, 0), "Сплин - Моё сердце.mp3");
    EXPECT_EQ(Cell(0, 1), "5 мб");
    // The finished task shows 100% although no percentage was set on it.
    EXPECT_EQ(Cell(0, 2), "100%");
    EXPECT_EQ(Cell(0, 3), "Готово");
    // Nothing known yet: no size, no percentage.
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Cell(1, 3), "В очереди");
    EXPECT_EQ(Cell(2, 3), "Ошибка: 404");
    // A waiting or paused task without a text of its own still says what it does.
    auto waiting = AddTask("waiting.mp3", dsQueued);
    auto paused = AddTask("paused.mp3", dsStopped);
    EXPECT_EQ(Cell(3, 3), "В очереди");
    EXPECT_EQ(Cell(4, 3), "Пауза");
    // A status text set later replaces the state's default wording.
    paused->SetStatusText("Ошибка чтения");
    EXPECT_EQ(Cell(4, 3), "Ошибка чтения");

    // A failed row is tinted in every cell; the others are not.
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(model.index(2, column).data(Qt::BackgroundRole).value<QBrush>().color(),
                  QColor(254, 233, 234));
    // Rows that did not fail give no background at all and keep the view's default.
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    // Icons by exact extension.
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // Both the .mp3 and the .flv row get an icon.
    EXPECT_FALSE(model.index(1, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

TEST_F(DownloadListTest, ProgressColumnDrawsABarByStateUpToThePercentage) {
    auto queued = AddTask("queued.mp3", dsQueued);
    auto probing = AddTask("probing.mp3", dsBitrateWait);
    auto failed = AddTask("failed.mp3", dsError);
    // All three get size 1000 and 50%, so only the state decides how the bar looks.
    for (const auto& task : {queued, probing, failed}) {
        task->SetSize(1000);
        task->SetPercent(50);
    }
    WaitFor([] { return false; }, 50);
    QTreeView* tree = FFrame->VirtualDownloadList;
    // The viewport is grabbed once and sampled inside the progress cell: at 20% of its width for
    // the bar's colour, and at 80%, past the 50% end, for the lighter unfilled part.
    const QImage shot = tree->viewport()->grab().toImage();
    auto at = [&](int row, double across) {
        const QRect cell = tree->visualRect(FFrame->Model()->index(row, 2));
        return shot.pixelColor(cell.left() + int(cell.width() * across), cell.center().y());
    };
    const QColor blue = at(0, 0.2), green = at(1, 0.2);
    EXPECT_GT(blue.blue(), blue.red()) << "ordinary tasks: the blue bar";
    EXPECT_GT(green.green(), green.blue()) << "choosing the bitrate: the green bar";
    EXPECT_GT(at(0, 0.8).lightness(), blue.lightness()) << "the bar stops at the percentage";
    // The failed row shows only the tint in the progress cell, and its ProgressRole is invalid, so
    // nothing is drawn from it.
    EXPECT_EQ(at(2, 0.2), QColor(254, 233, 234)) << "a failed row has no bar";
    // What the bar is painted from.
    const TDownloadListModel* model = FFrame->Model();
    EXPECT_EQ(model->index(0, 2).data(TDownloadListModel::ProgressRole), QVariant(50));
    EXPECT_FALSE(model->index(0, 2).data(TDownloadListModel::ProbingRole).toBool());
    EXPECT_TRUE(model->index(1, 2).data(TDownloadListModel::ProbingRole).toBool());
    EXPECT_FALSE(model->index(2, 2).data(TDownloadListModel::ProgressRole).isValid());
}

TEST_F(DownloadListTest, StartActionAndButtonFollowTheFocusedTask) {
    struct TCase {
        TDLState State;
        QString Action;
        int ActionImage;
        bool Enabled;
        QString Button;
        int ButtonImage;
        QString Hint;
    };
    // One task is put through each state in turn. Every state but active and done gives the start
    // caption with action picture 20 and button picture 1.
    const TCase cases[] = {
        {dsBitrateWait, "Определить Битрейт", 20, true, "Старт", 1, "Начать закачку"},
        {dsQueued, "Начать Закачку", 20, true, "Старт", 1, "Начать закачку"},
        {dsStopped, "Начать Закачку", 20, true, "Старт", 1, "Начать закачку"},
        {dsError, "Начать Закачку", 20, true, "Старт", 1, "Начать закачку"},
        {dsActive, "Пауза", 21, true, "Пауза", 2, "Приостановить закачку"},
        {dsDone, "Запустить Файл", 20, true, "Запустить", 1, "Запустить закачанный файл"},
    };
    EXPECT_FALSE(FFrame->actStartTask->isEnabled()) << "no task focused";
    EXPECT_FALSE(FFrame->DLStartBtn->isEnabled());
    EXPECT_EQ(FFrame->DLStartBtn->text(), "Старт");
    // The width and position are taken before any caption changes, so the loop can check that the
    // toolbar does not move.
    const int width = FFrame->DLStartBtn->width();
    const QPoint place = FFrame->DLDelBtn->pos();

    auto task = AddTask("a.mp3", dsQueued);
    Focus(0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action.toStdString());
        task->SetState(c.State); // the window follows the task's state by itself
        // The 20 ms wait lets the state change reach the frame.
        WaitFor([] { return false; }, 20);
        EXPECT_EQ(FFrame->actStartTask->text(), c.Action);
        EXPECT_EQ(FFrame->actStartTask->property("ImageIndex").toInt(), c.ActionImage);
        EXPECT_EQ(FFrame->actStartTask->isEnabled(), c.Enabled);
        EXPECT_EQ(FFrame->DLStartBtn->text(), c.Button);
        EXPECT_EQ(FFrame->DLStartBtn->property("ImageIndex").toInt(), c.ButtonImage);
        EXPECT_EQ(FFrame->DLStartBtn->toolTip(), c.Hint);
        EXPECT_TRUE(FFrame->DLStartBtn->isEnabled());
        // The toolbar never shifts with the caption.
        EXPECT_EQ(FFrame->DLStartBtn->width(), width);
        EXPECT_EQ(FFrame->DLDelBtn->pos(), place);
    }
    // While the bitrate is being found both are disabled and the picture stays.
    task->SetState(dsBitrateBusy);
    WaitFor([] { return false; }, 20);
    EXPECT_EQ(FFrame->actStartTask->text(), "Битрейт Определяется...");
    EXPECT_FALSE(FFrame->actStartTask->isEnabled());
    EXPECT_FALSE(FFrame->DLStartBtn->isEnabled());
    // The caption left over is that of the last case, done, while both the action and the button
    // are disabled.
    EXPECT_EQ(FFrame->DLStartBtn->text(), "Запустить");

    // The list emptied: the disabled button shows its idle caption again.
    DownloadQueue().Clear();
    WaitFor([] { return false; }, 20);
    EXPECT_FALSE(FFrame->DLStartBtn->isEnabled());
    EXPECT_EQ(FFrame->DLStartBtn->text(), "Старт");
}

TEST_F(DownloadListTest, StartActionOpensAFinishedFileAndPausesAnActiveOne) {
    auto done = AddTask("done.mp3", dsDone, 10);
    Focus(0);
    // A finished task opens its own file, by local path, through the shell.
    FFrame->actStartTask->trigger();
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenFile");
    EXPECT_EQ(RecordingShell().Calls[0].Target, done->LocalPath());

    // A task marked active without a worker: pausing only changes its state.
    auto active = AddTask("active.mp3", dsActive);
    Focus(1);
    // Return on the list runs the start action for the focused row, which pauses the active task
    // and restores the start caption.
    QTest::keyClick(FFrame->VirtualDownloadList, Qt::Key_Return);
    EXPECT_EQ(active->State(), dsStopped);
    EXPECT_EQ(FFrame->DLStartBtn->text(), "Старт");
}

TEST_F(DownloadListTest, ActionsShownForTheFocusedTask) {
    struct TCase {
        QString Name;
        TDLState State;
        bool FileExists;
        bool Listen, PlayerActions, Move, OpenFolder;
    };
    // In these rows the play action needs the exact lowercase .mp3 extension and a file on disk,
    // while the player actions need only the extension. Moving is allowed only for the finished
    // .flv whose file exists, and the folder opens only when the file exists.
    const TCase cases[] = {
        {"a.mp3", dsActive, true, true, true, false, true},
        {"b.mp3", dsQueued, false, false, true, false, false},
        {"c.MP3", dsActive, true, false, false, false, true}, // the extension test is exact
        {"d.flv", dsDone, true, false, false, true, true},
        {"e.mp3", dsDone, false, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        DownloadQueue().Clear();
        // FileExists is expressed through AddTask's size argument, 100 or 0.
        AddTask(c.Name, c.State, c.FileExists ? 100 : 0);
        Focus(0);
        // Emitting aboutToShow runs the menu's visibility update without opening the menu.
        emit FFrame->pctnbrDownloadList->aboutToShow();
        EXPECT_EQ(FFrame->actPlayTask->isVisible(), c.Listen);
        EXPECT_EQ(FFrame->actPlayWithCadenzor->isVisible(), c.PlayerActions);
        EXPECT_EQ(FFrame->actPlayInWinAmp->isVisible(), c.PlayerActions);
        EXPECT_EQ(FFrame->actMoveFile->isVisible(), c.Move);
        EXPECT_EQ(FFrame->actOpenFileDir->isEnabled(), c.OpenFolder);
        EXPECT_TRUE(FFrame->actCopyLink->isEnabled());
        EXPECT_TRUE(FFrame->actDelDownload->isEnabled());
    }
    DownloadQueue().Clear();
    WaitFor([] { return false; }, 20);
    // With the queue empty the row actions turn off, but deleting all finished tasks stays
    // enabled.
    EXPECT_FALSE(FFrame->actCopyLink->isEnabled());
    EXPECT_FALSE(FFrame->actDelWithFile->isEnabled());
    EXPECT_FALSE(FFrame->actMoveFile->isVisible());
    EXPECT_TRUE(FFrame->actDelAllDone->isEnabled());
}

TEST_F(DownloadListTest, AddOpensTheAddDownloadWindowOnceItIsThere) {
    // Nothing to open yet: the add action and its button wait for the window.
    RegisterForm("NewDLFrm", {});
    FFrame->hide();
    FFrame->show();
    EXPECT_FALSE(FFrame->actAddDownload->isEnabled());
    EXPECT_FALSE(FFrame->DLAddBtn->isEnabled());

    RegisterForm("NewDLFrm", [](QWidget*, QVariantMap&) { return int(mrOk); });
    FFrame->hide();
    FFrame->show();
    EXPECT_TRUE(FFrame->actAddDownload->isEnabled());
    QTest::mouseClick(FFrame->DLAddBtn, Qt::LeftButton);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Text, "NewDLFrm");
    // The empty registration is restored before the next checks.
    RegisterForm("NewDLFrm", {});

    // The support button opens the support page.
    QTest::mouseClick(FFrame->ToolButton1, Qt::LeftButton);
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenUrl");
    EXPECT_TRUE(RecordingShell().Calls[0].Target.contains("/mail.php?act=write&to="));
}

TEST_F(DownloadListTest, PopupMenuOrderAndShortcuts) {
    QStringList entries;
    // Separators are recorded as "-", so the order check also covers where the groups break.
    for (QAction* a : FFrame->pctnbrDownloadList->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(entries,
              QStringList({"actStartTask", "-", "actPlayTask", "actPlayWithCadenzor", "actPlayInWinAmp", "-",
                           "actDelDownload", "actDelWithFile", "-", "actCopyLink", "actCopyLinkWithName", "-",
                           "actOpenFileDir", "actMoveFile"}));
    EXPECT_EQ(FFrame->actAddDownload->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(FFrame->actDelDownload->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(FFrame->actDelWithFile->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(FFrame->actCopyLink->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(FFrame->actCopyLinkWithName->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(FFrame->DLDelBtn->toolTip(), "Удалить закачку\nЗажмите Shift для удаления файла закачки");
}

TEST_F(DownloadListTest, DeleteKeepsFilesUnlessShiftIsHeld) {
    auto a = AddTask("a.mp3", dsDone, 10);
    auto b = AddTask("b.mp3", dsDone, 10);
    auto c = AddTask("c.mp3", dsDone, 10);
    const QString pathA = a->LocalPath(), pathB = b->LocalPath(), pathC = c->LocalPath();
    // The local task references are released, and only their paths are kept to check the files
    // afterwards.
    a.reset(), b.reset(), c.reset();

    Focus(0);
    QTest::mouseClick(FFrame->DLDelBtn, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(Names(), QStringList({"b.mp3", "c.mp3"}));
    // A plain delete removes a.mp3's row but keeps its file. With Shift held, b.mp3's file goes as
    // well.
    EXPECT_TRUE(QFileInfo::exists(pathA));

    Focus(0);
    QTest::mouseClick(FFrame->DLDelBtn, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Names(), QStringList({"c.mp3"}));
    EXPECT_FALSE(QFileInfo::exists(pathB));

    // The action "with file" deletes it whatever the keyboard says.
    Focus(0);
    QTest::mouseClick(FFrame->DLBar, Qt::LeftButton, Qt::NoModifier); // Shift released
    FFrame->actDelWithFile->trigger();
    EXPECT_EQ(DownloadQueue().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(pathC));
}

TEST_F(DownloadListTest, DeleteRemovesEverySelectedRowAndDeleteAllDoneKeepsFiles) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
        AddTask(name, dsQueued);
    QItemSelectionModel* selection = FFrame->VirtualDownloadList->selectionModel();
    Focus(0);
    selection->select(FFrame->Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 0 is focused and row 2 is added to the selection, so both a.mp3 and c.mp3 are removed,
    // leaving b and d.
    FFrame->actDelDownload->trigger();
    EXPECT_EQ(Names(), QStringList({"b.mp3", "d.mp3"}));

    auto done = AddTask("done.mp3", dsDone, 10);
    const QString donePath = done->LocalPath();
    done.reset();
    // Only done.mp3 was finished, so only its row goes, and its file stays on disk.
    FFrame->actDelAllDone->trigger();
    EXPECT_EQ(Names(), QStringList({"b.mp3", "d.mp3"}));
    EXPECT_TRUE(QFileInfo::exists(donePath));
}

TEST_F(DownloadListTest, DropMovesOnlyTheFocusedRow) {
    struct TCase {
        int Focused;
        int Target; // -1: the empty space below the rows
        TDropPlace Place;
        QStringList Expected;
    };
    // Tracing the third case: five rows 0 to 4, with focused row 1 dropped on row 3, remove 1 and
    // insert it after 3, giving 0 2 3 1 4. Dropping a row on itself or below the rows changes
    // nothing.
    const TCase cases[] = {
        {3, 0, TDropPlace::Above, {"3", "0", "1", "2", "4"}},
        {3, 1, TDropPlace::OnItem, {"0", "3", "1", "2", "4"}}, // onto an earlier row: before it
        {1, 3, TDropPlace::OnItem, {"0", "2", "3", "1", "4"}}, // onto a later row: after it
        {1, 3, TDropPlace::Below, {"0", "2", "3", "1", "4"}},
        {0, 4, TDropPlace::Above, {"1", "2", "3", "0", "4"}},
        {4, 2, TDropPlace::Below, {"0", "1", "2", "4", "3"}},
        {2, 2, TDropPlace::OnItem, {"0", "1", "2", "3", "4"}},
        {2, -1, TDropPlace::Nowhere, {"0", "1", "2", "3", "4"}},
    };
    auto* tree = static_cast<TDownloadTree*>(FFrame->VirtualDownloadList);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Focused << " -> " << c.Target);
        DownloadQueue().Clear();
        for (int i = 0; i < 5; ++i)
            AddTask(QString::number(i), dsQueued);
        Focus(c.Focused);
        // Several rows selected: still only the focused one moves.
        tree->selectionModel()->select(FFrame->Model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QPoint at;
        if (c.Target < 0) {
            const QRect last = tree->visualRect(FFrame->Model()->index(4, 0));
            at = QPoint(last.center().x(), last.bottom() + 40);
        } else {
            const QRect row = tree->visualRect(FFrame->Model()->index(c.Target, 0));
            // The point lies 1 pixel inside the top or bottom edge for Above and Below, at the
            // centre for OnItem, and 40 pixels under the last row for the empty space.
            at = c.Place == TDropPlace::Above   ? QPoint(row.center().x(), row.top() + 1)
                 : c.Place == TDropPlace::Below ? QPoint(row.center().x(), row.bottom() - 1)
                                                : row.center();
        }
        int target = -2;
        // DropPlaceAt is asked first, so each case also checks that the point is read as the
        // intended place. target starts at -2, a value no case expects.
        ASSERT_EQ(tree->DropPlaceAt(at, target), c.Place);
        QMimeData mime;
        // The payload names row 0, yet the cases show that the focused row is what moves.
        mime.setData("application/x-sonaris-download-row", "0");
        // The application hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        EXPECT_EQ(Names(), c.Expected);
        // The focus travels with the moved row.
        EXPECT_EQ(Cell(tree->currentIndex().row(), 0), QString::number(c.Focused));
    }
}

TEST_F(DownloadListTest, MoveFileChangesThePathOnlyWhenTheMoveWorked) {
    auto task = AddTask("song.mp3", dsDone, 10);
    const QString target = Dir() + "moved";
    QDir().mkpath(target);
    Focus(0);
    ScriptedDialogs().AnswerText(target);
    // AnswerText supplies the folder chooser's reply, so the file moves into target and the task's
    // path follows it.
    FFrame->actMoveFile->trigger();
    ASSERT_FALSE(ScriptedDialogs().Asked().empty());
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Kind, "ChooseFolder");
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Caption, "Выберите каталог");
    EXPECT_EQ(task->LocalPath(), target + "/song.mp3");
    EXPECT_TRUE(QFileInfo::exists(target + "/song.mp3"));

    // A file of that name is already there: the row keeps its file and says so.
    WriteFile(Dir() + "song.mp3", 5);
    ScriptedDialogs().Clear();
    // The chooser now answers the first folder, where a file of the same name was just written, so
    // the move fails and a message box becomes the second question.
    ScriptedDialogs().AnswerText(Dir());
    FFrame->actMoveFile->trigger();
    EXPECT_EQ(task->LocalPath(), target + "/song.mp3");
    EXPECT_TRUE(QFileInfo::exists(target + "/song.mp3"));
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 2u);
    EXPECT_EQ(ScriptedDialogs().Asked()[1].Kind, "MessageBox");

    // Cancelled chooser: nothing happens.
    ScriptedDialogs().Clear();
    // No answer is scripted after Clear, so the chooser yields no folder.
    FFrame->actMoveFile->trigger();
    EXPECT_EQ(task->LocalPath(), target + "/song.mp3");
}

TEST_F(DownloadListTest, ShellAndClipboardActions) {
    // With a player path set, the player action starts that program with /ADD, \QUEUE and the
    // file's path.
    AppOptions().WinampExe = "/opt/winamp/winamp.exe";
    auto task = AddTask("Сплин - Линия жизни.mp3", dsActive, 10);
    Focus(0);
    FFrame->actPlayTask->trigger();
    FFrame->actPlayInWinAmp->trigger();
    FFrame->actOpenFileDir->trigger();
    const auto& calls = RecordingShell().Calls;
    // ASSERT_GE together with calls.back() lets the folder action record more than one call, as
    // long as the last one is ShowInFolder.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].Kind, "OpenFile");
    EXPECT_EQ(calls[0].Target, task->LocalPath());
    EXPECT_EQ(calls[1].Kind, "StartProgram");
    EXPECT_EQ(calls[1].Target, "/opt/winamp/winamp.exe");
    EXPECT_EQ(calls[1].Arguments, QStringList({"/ADD", "\\QUEUE", task->LocalPath()}));
    EXPECT_EQ(calls.back().Kind, "ShowInFolder");

    FFrame->actCopyLink->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), task->SourceURL());
    FFrame->actCopyLinkWithName->trigger();
    // The copy with name joins the file name, " - " and the source address.
    EXPECT_EQ(QApplication::clipboard()->text(), "Сплин - Линия жизни.mp3 - " + task->SourceURL());

    // Without a player set nothing is started, and the user learns where to set one.
    RecordingShell().Calls.clear();
    AppOptions().WinampExe.clear();
    FFrame->actPlayInWinAmp->trigger();
    EXPECT_TRUE(RecordingShell().Calls.empty());
    ASSERT_FALSE(ScriptedDialogs().Asked().empty());
    EXPECT_EQ(ScriptedDialogs().Asked().back().Caption, "Добавить и проиграть в WinAmp");
    EXPECT_TRUE(ScriptedDialogs().Asked().back().Text.contains("«WinampExe»"));
    EXPECT_TRUE(ScriptedDialogs().Asked().back().Text.contains("Options.xml"));

    // The folder button without a task opens the download folder.
    DownloadQueue().Clear();
    AppOptions().ShowBtnOpenFolder = true;
    FFrame->ShowToolbarButtons();
    // ShowToolbarButtons applies the option, but the button only becomes visible after the
    // toolbar's next layout, hence the wait.
    ASSERT_TRUE(WaitFor([this] { return FFrame->btnOpenFolder->isVisible(); }));
    QTest::mouseClick(FFrame->btnOpenFolder, Qt::LeftButton);
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenFile");
    // With no task, the folder opened is DefaultPath.
    EXPECT_EQ(RecordingShell().Calls[0].Target, AppOptions().DefaultPath);
}

TEST_F(DownloadListTest, ThreadCountMenuMarksExactlyTheLimit) {
    // A menu item counts as marked when its ImageIndex property is 7.
    auto marked = [this] {
        QStringList items;
        for (QAction* item : FFrame->ThrCntMenu->actions())
            if (item->property("ImageIndex").toInt() == 7)
                items << item->text();
        return items;
    };
    // There are ten items, and picking index 4 sets 5, so the item at index i stands for i + 1
    // threads.
    EXPECT_EQ(FFrame->ThrCntMenu->actions().size(), 10);
    EXPECT_EQ(marked(), QStringList({"3"}));
    EXPECT_EQ(FFrame->DLCntBtn->text(), "Потоков (3)");

    // Changed in the options window, then the menu is opened.
    {
        TOptionsFrm options;
        options.cbbLimitThreads->setCurrentIndex(6);
        // The options window lives in its own scope; Button3Click stores the limit, and combo
        // index 6 means 7.
        options.Button3Click();
    }
    EXPECT_EQ(AppOptions().LimitThreads, 7);
    // Clicking the button refreshes the marks from the options, and the menu is hidden again
    // afterwards.
    FFrame->DLCntBtnClick();
    EXPECT_EQ(marked(), QStringList({"7"}));
    EXPECT_EQ(FFrame->DLCntBtn->text(), "Потоков (7)");
    FFrame->ThrCntMenu->hide();

    FFrame->ThrCntMenu->actions()[4]->trigger();
    EXPECT_EQ(AppOptions().LimitThreads, 5);
    EXPECT_EQ(marked(), QStringList({"5"}));
    EXPECT_EQ(FFrame->DLCntBtn->text(), "Потоков (5)");
}

TEST_F(DownloadListTest, ViewTogglesShowTheToolbarButtons) {
    // Both optional buttons start hidden.
    EXPECT_FALSE(FFrame->DLCntBtn->isVisible());
    EXPECT_FALSE(FFrame->btnOpenFolder->isVisible());
    const QList<QAction*> view = FFrame->ViewMenuActions();
    ASSERT_EQ(view.size(), 2);
    EXPECT_EQ(view[0]->text(), "Кнопка \"Количество потоков\"");
    EXPECT_EQ(view[1]->text(), "Кнопка \"Открыть папку файла\"");

    // The toolbar lays its buttons out on the next turn of the event loop.
    view[0]->trigger();
    EXPECT_TRUE(AppOptions().ShowBtnThreadCnt);
    EXPECT_TRUE(WaitFor([this] { return FFrame->DLCntBtn->isVisible(); }));
    // A shown button's view item carries picture 23, and a hidden one's carries -1.
    EXPECT_EQ(view[0]->property("ImageIndex").toInt(), 23);
    view[1]->trigger();
    EXPECT_TRUE(AppOptions().ShowBtnOpenFolder);
    EXPECT_TRUE(WaitFor([this] { return FFrame->btnOpenFolder->isVisible(); }));
    view[0]->trigger();
    EXPECT_FALSE(AppOptions().ShowBtnThreadCnt);
    EXPECT_TRUE(WaitFor([this] { return !FFrame->DLCntBtn->isVisible(); }));
    EXPECT_EQ(view[0]->property("ImageIndex").toInt(), -1);
}

TEST_F(DownloadListTest, StartAllButtonShowsAndSwitchesTheQueueState) {
    // Made while the restored queue left the queue stopped.
    EXPECT_EQ(FFrame->DLStartAllBtn->text(), "Старт все");
    EXPECT_EQ(FFrame->DLStartAllBtn->property("ImageIndex").toInt(), 4);

    // The button toggles DownloadsRunning and swaps its caption and picture between 4 and 5.
    QTest::mouseClick(FFrame->DLStartAllBtn, Qt::LeftButton);
    EXPECT_TRUE(AppOptions().DownloadsRunning);
    EXPECT_EQ(FFrame->DLStartAllBtn->text(), "Пауза все");
    EXPECT_EQ(FFrame->DLStartAllBtn->property("ImageIndex").toInt(), 5);

    FFrame->actStopAll->trigger();
    EXPECT_FALSE(AppOptions().DownloadsRunning);
    EXPECT_EQ(FFrame->DLStartAllBtn->text(), "Старт все");
    FFrame->actStartAll->trigger();
    EXPECT_TRUE(AppOptions().DownloadsRunning);
    EXPECT_EQ(FFrame->DLStartAllBtn->text(), "Пауза все");
    // The flag is put back to false so that the next actStartAll really switches it on.
    AppOptions().DownloadsRunning = false;

    // Stopped and failed tasks are not restarted by "start all".
    auto stopped = AddTask("s.mp3", dsStopped);
    auto failed = AddTask("f.mp3", dsError);
    FFrame->actStartAll->trigger();
    // Tick runs one round of the queue right away. Stopped and failed tasks must stay as they
    // were, and ActiveJobCount must stay at 0.
    FFrame->Tick();
    EXPECT_EQ(stopped->State(), dsStopped);
    EXPECT_EQ(failed->State(), dsError);
    EXPECT_EQ(ActiveJobCount.load(), 0);
}

} // namespace
} // namespace sonaris::test
