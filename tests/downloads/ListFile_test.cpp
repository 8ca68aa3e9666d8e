// The list file "DLList.ls3": its exact lines, what is kept, damaged files.
#include "DownloadTestEnv.h"

#include "core/Encoding.h"
#include "core/Options.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"
#include "downloads/ListLoader.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace sonaris::test {
namespace {

class ListFileTest : public TDownloadTest {
protected:
    QString ListPath() const { return DownloadListPath(); }
    std::vector<QString> States() const {
        std::vector<QString> states;
        for (int row = 0; row < DownloadQueue().Count(); ++row)
            states.push_back(QString::number(DownloadQueue().At(row)->State()));
        return states;
    }
};

// Queued, done and stopped tasks are written; the error and the two bitrate states are not. Each
// record is four CRLF lines after a UTF-8 BOM: local path, URL, size, then 1 for done or 0
// otherwise. The stopped task is therefore written with 0 and returns as queued.
TEST_F(ListFileTest, RoundTripKeepsQueuedAndDoneOnly) {
    auto done = Queue(QStringLiteral("http://a/1.mp3"), QStringLiteral("Кино - Группа крови.mp3"), dsDone);
    done->SetSize(4000);
    // 123456789012 is past 32 bits, so the size must survive the round trip as a 64-bit number.
    Queue(QStringLiteral("http://a/2.mp3"), QStringLiteral("two.mp3"), dsQueued)->SetSize(123456789012LL);
    Queue(QStringLiteral("http://a/3.mp3"), QStringLiteral("three.mp3"), dsError);
    Queue(QStringLiteral("http://a/4.mp3"), QStringLiteral("four.mp3"), dsBitrateWait);
    Queue(QStringLiteral("http://a/5.mp3"), QStringLiteral("five.mp3"), dsBitrateBusy);
    Queue(QStringLiteral("http://a/6.mp3"), QStringLiteral("six.mp3"), dsStopped);

    ASSERT_TRUE(SaveDownloadList());
    const QByteArray bytes = ReadFile(ListPath());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString expected = Dir() +
                             QStringLiteral("Кино - Группа крови.mp3\r\nhttp://a/1.mp3\r\n4000\r\n1\r\n") +
                             Dir() + QStringLiteral("two.mp3\r\nhttp://a/2.mp3\r\n123456789012\r\n0\r\n") +
                             Dir() + QStringLiteral("six.mp3\r\nhttp://a/6.mp3\r\n0\r\n0\r\n");
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), expected);

    DownloadQueue().Clear();
    // Downloads are turned on before loading to show that restoring unfinished tasks switches them
    // off again, without asking anything.
    AppOptions().DownloadsRunning = true;
    EXPECT_EQ(LoadDownloadList(), TListLoad::Ok);
    ASSERT_EQ(DownloadQueue().Count(), 3);
    EXPECT_EQ(DownloadQueue().At(0)->State(), dsDone);
    EXPECT_EQ(DownloadQueue().At(0)->Percent(), 100);
    EXPECT_EQ(DownloadQueue().At(0)->LocalPath(), Dir() + QStringLiteral("Кино - Группа крови.mp3"));
    EXPECT_EQ(DownloadQueue().At(1)->State(), dsQueued);
    EXPECT_EQ(DownloadQueue().At(1)->Size(), 123456789012LL);
    EXPECT_EQ(DownloadQueue().At(2)->State(), dsQueued); // a paused task comes back queued
    EXPECT_FALSE(AppOptions().DownloadsRunning) << "restored unfinished tasks wait for the user";
    EXPECT_TRUE(ScriptedDialogs().Asked().empty());
}

// 2500000 bytes on disk out of a size of 10000000 gives 25 percent. The record whose file is
// missing still loads, at 0.
TEST_F(ListFileTest, RestoredPercentComesFromTheFileOnDisk) {
    WriteFile(Dir() + QStringLiteral("part.bin"), QByteArray(2500000, 'x'));
    WriteFile(ListPath(), ("" + Dir() + "part.bin\r\nhttp://a/p\r\n10000000\r\n0\r\n" + Dir() +
                           "gone.bin\r\nhttp://a/g\r\n10000000\r\n0\r\n")
                              .toUtf8());
    ASSERT_EQ(LoadDownloadList(), TListLoad::Ok);
    ASSERT_EQ(DownloadQueue().Count(), 2);
    EXPECT_EQ(DownloadQueue().At(0)->Percent(), 25);
    EXPECT_EQ(DownloadQueue().At(1)->Percent(), 0) << "a vanished file is restored all the same";
}

// The same record as UTF-8, as UTF-8 after a cp1251 round trip, and as raw cp1251 bytes must all
// load to the same local path.
TEST_F(ListFileTest, EncodingsOfOlderFiles) {
    const QString name = QStringLiteral("Сплин - Моё сердце.mp3");
    const QString record = Dir() + name + QStringLiteral("\r\nhttp://a/s\r\n5\r\n1\r\n");
    for (const QByteArray& bytes :
         {record.toUtf8(), FromCp1251(ToCp1251(record)).toUtf8(), ToCp1251(record)}) {
        DownloadQueue().Clear();
        WriteFile(ListPath(), bytes);
        ASSERT_EQ(LoadDownloadList(), TListLoad::Ok);
        ASSERT_EQ(DownloadQueue().Count(), 1);
        EXPECT_EQ(DownloadQueue().At(0)->LocalPath(), Dir() + name);
    }
}

// Only the empty text counts as undamaged: it loads nothing and asks nothing. Every other case
// stops at its damage, keeps the whole records before it, and shows one OK/Cancel message.
TEST_F(ListFileTest, DamagedFiles) {
    struct TCase {
        const char* Text;
        int Loaded;
    };
    const TCase cases[] = {
        {"", 0},                                                    // empty: no message
        {"/a\r\nhttp://a\r\n", 0},                                  // ends after line 2
        {"/a\r\nhttp://a\r\n1\r\n1\r\n/b\r\nhttp://b\r\n", 1},      // second record cut
        {"/a\r\nhttp://a\r\nzwei\r\n0\r\n", 0},                     // size not a number
        {"/a\r\nhttp://a\r\n1\r\n1\r\n/b\r\nhttp://b\r\n7\r\n", 1}, // no done flag
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        DownloadQueue().Clear();
        ScriptedDialogs().Clear();
        WriteFile(ListPath(), QByteArray(c.Text));
        const bool damaged = *c.Text != 0;
        if (damaged)
            ScriptedDialogs().AnswerButton(mbCancel);
        EXPECT_EQ(LoadDownloadList(), damaged ? TListLoad::Damaged : TListLoad::Ok);
        EXPECT_EQ(DownloadQueue().Count(), c.Loaded);
        ASSERT_EQ(ScriptedDialogs().Asked().size(), damaged ? 1u : 0u);
        if (damaged) {
            const TAsked& asked = ScriptedDialogs().Asked()[0];
            EXPECT_EQ(
                asked.Text,
                QStringLiteral(
                    "Непредвиденная ошибка при загрузке листа закачек. Рекомендуется очистить список."));
            EXPECT_EQ(asked.Caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(asked.Icon, TMsgIcon::Information);
            EXPECT_EQ(asked.Buttons, mbOK | mbCancel);
            EXPECT_TRUE(QFile::exists(ListPath())) << "Cancel keeps the file";
        }
    }
    // OK deletes it; a copy stays beside it, and the records before the damage
    // are saved again soon.
    DownloadQueue().Clear();
    DownloadQueue().SetAutoSavePath(ListPath(), 50);
    const QByteArray damaged = "/a\r\nhttp://a\r\n1\r\n1\r\n/b\r\nhttp://b\r\n";
    WriteFile(ListPath(), damaged);
    ScriptedDialogs().AnswerButton(mbOK);
    EXPECT_EQ(LoadDownloadList(), TListLoad::Damaged);
    // OK leaves a .bad copy with the exact damaged bytes. After the 50 ms auto-save delay the list
    // is written again with the one whole record, which then loads cleanly.
    EXPECT_EQ(ReadFile(ListPath() + ".bad"), damaged);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(ListPath()); }, 3000));
    DownloadQueue().Clear();
    EXPECT_EQ(LoadDownloadList(), TListLoad::Ok);
    ASSERT_EQ(DownloadQueue().Count(), 1);
    EXPECT_EQ(DownloadQueue().At(0)->SourceURL(), "http://a");
}

TEST_F(ListFileTest, UnreadableFileIsReportedAndLeftAlone) {
    // A folder in the file's place cannot be read, as a file without read access cannot.
    QDir().mkpath(ListPath());
    // The read fails with an error text. LoadDownloadList shows that same text once, does not make
    // the path its auto-save target, and makes no .bad copy.
    const TListContents read = ReadDownloadList();
    EXPECT_EQ(read.Result, TListLoad::Unreadable);
    EXPECT_TRUE(read.Error.startsWith("Не удалось прочитать список закачек")) << read.Error.toStdString();
    ScriptedDialogs().Clear();
    EXPECT_EQ(LoadDownloadList(), TListLoad::Unreadable);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Text, read.Error);
    EXPECT_NE(DownloadQueue().AutoSavePath(), ListPath()) << "never saved over";
    EXPECT_FALSE(QFileInfo::exists(ListPath() + ".bad"));
}

TEST_F(ListFileTest, SavedAFewSecondsAfterAChange) {
    // Loading a missing list still makes its path the auto-save target. With a 200 ms delay,
    // adding a task, marking it done and removing it each lead to a save; the last save leaves
    // only the BOM.
    EXPECT_EQ(LoadDownloadList(DownloadListPath()), TListLoad::Missing);
    EXPECT_EQ(DownloadQueue().AutoSavePath(), ListPath()) << "the data folder's list keeps itself saved";
    DownloadQueue().SetAutoSavePath(ListPath(), 200);
    auto task = Queue(QStringLiteral("http://a/1"), QStringLiteral("one"), dsQueued);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(ListPath()); }, 3000));
    EXPECT_TRUE(ReadFile(ListPath()).contains("http://a/1"));

    task->SetState(dsDone);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(ListPath()).endsWith("\r\n1\r\n"); }, 3000));
    task->RemoveFromList();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(ListPath()) == "\xEF\xBB\xBF"; }, 3000));
}

// The list is read in the background while a task is added. The restored records go ahead of the
// new task, the partial one at 25 percent, and downloads are switched off. The next save carries
// all three tasks.
TEST_F(ListFileTest, ReadInTheBackgroundAheadOfTasksAddedMeanwhile) {
    WriteFile(Dir() + QStringLiteral("part.bin"), QByteArray(2500000, 'x'));
    WriteFile(ListPath(), ("" + Dir() + "done.mp3\r\nhttp://a/d\r\n5\r\n1\r\n" + Dir() +
                           "part.bin\r\nhttp://a/p\r\n10000000\r\n0\r\n")
                              .toUtf8());
    DownloadQueue().SetAutoSavePath(ListPath(), 50);
    AppOptions().DownloadsRunning = true;
    std::optional<TListLoad> loaded;
    LoadDownloadListInBackground(ListPath(), [&](TListLoad result) { loaded = result; });
    auto added = Queue(QStringLiteral("http://a/new"), QStringLiteral("new.mp3"), dsQueued);
    ASSERT_TRUE(WaitFor([&] { return loaded.has_value(); }, 5000));
    EXPECT_EQ(*loaded, TListLoad::Ok);
    ASSERT_EQ(DownloadQueue().Count(), 3);
    EXPECT_EQ(DownloadQueue().At(0)->SourceURL(), QStringLiteral("http://a/d"));
    EXPECT_EQ(DownloadQueue().At(1)->Percent(), 25);
    EXPECT_EQ(DownloadQueue().At(2), added);
    EXPECT_FALSE(AppOptions().DownloadsRunning);
    // The task added meanwhile is saved with the others, never without them.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(ListPath()).contains("http://a/new"); }, 3000));
    EXPECT_TRUE(ReadFile(ListPath()).contains("http://a/d"));
}

// With saves held, 300 ms pass, well past the 20 ms delay, and no file appears; releasing the hold
// lets the pending save happen.
TEST_F(ListFileTest, HeldSavesWaitForTheRelease) {
    DownloadQueue().SetAutoSavePath(ListPath(), 20);
    DownloadQueue().HoldSaves(true);
    Queue(QStringLiteral("http://a/1"), QStringLiteral("one"), dsQueued);
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(QFile::exists(ListPath()));
    DownloadQueue().HoldSaves(false);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(ListPath()); }, 3000));
}

TEST_F(ListFileTest, UnwritableListIsReported) {
    QString error;
    // A missing folder is not created: the save fails and fills in the error text.
    EXPECT_FALSE(SaveDownloadList(Dir() + QStringLiteral("missing/folder/DLList.ls3"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace sonaris::test
