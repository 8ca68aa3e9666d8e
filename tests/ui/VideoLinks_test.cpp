/*
 * Drives video downloads end to end. Site page addresses typed into the query box, or copied to
 * the clipboard with the popup on, are resolved by the demo services into queued files in the
 * download folder. A failing page is reported and an unknown site is ignored. The quality window
 * is checked on its own for its button set, its height and the results it returns, including when
 * a worker thread asks. Cartoon tests open archive rows by double-click, waiting for children to
 * load, then filter them and queue files under catalogue, series and season folders.
 */
#include "MainWindowFixture.h"

#include "core/ServiceHosts.h"
#include "core/VideoQuality.h"
#include "net/StandInFixture.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/CartoonTreeModel.h"
#include "ui/popup/PopupForm.h"
#include "ui/video/QualityFrm.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QToolButton>

namespace sonaris::test {
namespace {

using VideoLinks = MainWindowFixture;

// Lists the file names of the queued tasks in queue order, without their folders.
QStringList QueuedNames() {
    QStringList names;
    for (int i = 0; i < DownloadQueue().Count(); ++i)
        names << QFileInfo(DownloadQueue().At(i)->LocalPath()).fileName();
    return names;
}

// A page address of every known site, pasted into the query box, queues its video file.
TEST_F(VideoLinks, APastedPageOfEachSiteQueuesItsFile) {
    const struct {
        const char* Link;
        const char* Name;
    } cases[] = {
        {"http://tnt-online.ru/video/comedy", "Comedy Club- выпуск 12.flv"},
        {"http://intv.ru/view/?id=555", "Новости спорта.flv"},
        {"http://www.eurosport.ru/tennis/final", "tennis-final.flv"},
        {"http://corbina.tv/flashplayer?link=http://corbina.tv/media/concert.flv", "concert.flv"},
        {"http://a1tv.ru/?id=77", "Кино[Группа крови].flv"},
        {"http://video.bigmir.net/show/123", "Танцы.flv"},
        {"http://games-tv.ru/video/trailers/doom", "GT video_trailers_doom.flv"},
        {"http://1tv.ru/news/1", "Время.flv"},
        {"http://smotri.com/video/view/?id=v1", "Смешные коты.flv"},
        {"http://rutube.ru/tracks/1.html?v=abc", "RT abc.flv"},
        {"http://video.google.com/videoplay?docid=7", "Лекция о звёздах.flv"},
        {"http://video.mail.ru/mail/ivan/1/2.html", "mailivan1v-2.flv"},
        {"http://www.youtube.com/watch?v=abc&feature=x", "Демо видео abc.mp4"},
    };
    int count = 0;
    // Each case has to add exactly one task. count tracks the expected queue length, so a case
    // that queues nothing or queues twice fails at the wait.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        Search(QString::fromUtf8(c.Link));
        ASSERT_TRUE(WaitFor([&] { return DownloadQueue().Count() == count + 1; }));
        const auto task = DownloadQueue().At(count++);
        EXPECT_EQ(QFileInfo(task->LocalPath()).fileName(), QString::fromUtf8(c.Name));
        EXPECT_EQ(QFileInfo(task->LocalPath()).absolutePath(), QDir(Options->DefaultPath).absolutePath());
        // Tasks are queued but not yet started when they are checked.
        EXPECT_EQ(task->State(), dsQueued);
    }
    // Pasted addresses never enter the history.
    EXPECT_EQ(SearchText()->count(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(VideoLinks, AFailedPageIsToldAndAnUnknownSiteDoesNothing) {
    // The site answers 503, and the message shown has to include that status code.
    Services->AddFault(StatusFault("tnt-online.ru", 503));
    Search("http://tnt-online.ru/video/comedy");
    ASSERT_TRUE(WaitFor([&] { return !Messages().isEmpty(); }));
    EXPECT_TRUE(Messages().first().contains("503")) << Messages().first().toStdString();

    Search("http://example.invalid/watch?v=1");
    // The unknown site gets 300 ms to react. After that the queue is still empty and the message
    // count is still the one from the 503.
    QTest::qWait(300);
    EXPECT_EQ(DownloadQueue().Count(), 0);
    EXPECT_EQ(Messages().size(), 1);
}

// A title naming folders is still one file in the download folder.
TEST_F(VideoLinks, NamesFromTitlesStayInTheDownloadFolder) {
    // Replaces the host's page with a script whose video URL ends in "../../..". The queued file
    // must still land directly in the download folder.
    Services->AddService("hostile", standin::HostOf(hkEurosport),
                         [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                             reply.SetText(
                                 "<script>var videoUrl='http://eurosport.ru/media/../../..';</script>");
                         });
    Search("http://eurosport.ru/x");
    ASSERT_TRUE(WaitFor([&] { return DownloadQueue().Count() == 1; }));
    EXPECT_EQ(QFileInfo(DownloadQueue().At(0)->LocalPath()).absolutePath(),
              QDir(Options->DefaultPath).absolutePath());
}

TEST_F(VideoLinks, ACopiedVideoPageIsOfferedAndQueuedResolved) {
    Options->UsePopupSignal = true;
    QApplication::clipboard()->setText("http://rutube.ru/tracks/1.html?v=clip7");
    TPopupFrm* popup = nullptr;
    // Polls the top-level widgets for a visible window named "PopupFrm", which appears after the
    // copied address is noticed.
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "PopupFrm" && w->isVisible())
                popup = static_cast<TPopupFrm*>(w);
        return popup != nullptr;
    }));
    popup->DwnldBtn->click();
    ASSERT_TRUE(WaitFor([&] { return DownloadQueue().Count() == 1; }));
    // The copied page address is resolved to its file address before queueing, and the name
    // follows the same "RT <id>.flv" form as a pasted link.
    EXPECT_EQ(DownloadQueue().At(0)->SourceURL(), "http://bl.rutube.ru/clip7.flv");
    EXPECT_EQ(QueuedNames(), QStringList{"RT clip7.flv"});
}

// Format 22 offers four qualities; others three; a click answers its result.
TEST(QualityWindow, ButtonsAndHeightFollowTheFormat) {
    const struct {
        int Format;
        QStringList Shown;
        int Height;
    } cases[] = {
        {22,
         {"Нормальное качество (FLV)", "Высокое качество (MP4)", "HD качество (720p)", "На телефон (3GP)"},
         198},
        {35,
         {"Нормальное качество (FLV)", "Высокое качество (FLV)", "Высокое качество (MP4)",
          "На телефон (3GP)"},
         198},
        {37,
         {"Нормальное качество (FLV)", "Высокое качество (MP4)", "HD качество (1080p)", "На телефон (3GP)"},
         198},
        {18, {"Нормальное качество (FLV)", "Высокое качество (MP4)", "На телефон (3GP)"}, 162},
    };
    for (const auto& c : cases) {
        // Collects the visible buttons in their order. The height is 198 with four buttons and 162
        // with three, so each button adds 36.
        TUTFmt form({"Видео", c.Format});
        form.show();
        QStringList shown;
        for (QPushButton* b : form.Buttons)
            if (b->isVisible())
                shown << b->text();
        EXPECT_EQ(shown, c.Shown) << c.Format;
        EXPECT_EQ(form.height(), c.Height) << c.Format;
        EXPECT_EQ(form.width(), 177);
        EXPECT_EQ(form.windowTitle(), "Видео");
        EXPECT_EQ(form.Label1->text(), "Выберите качество:");
    }
    TUTFmt form({"Видео", 22});
    // The single-shot timer fires once exec() has started its loop. Clicking the third button then
    // ends exec() with 14.
    QTimer::singleShot(0, &form, [&] { form.findChild<QPushButton*>("AdvGlowButton3")->click(); });
    EXPECT_EQ(form.exec(), 14);
    // Closing the window instead of clicking ends exec() with Rejected.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_EQ(form.exec(), int(QDialog::Rejected));
}

// A worker's question is asked on the window thread, which goes on working.
TEST(QualityWindow, AskedFromAWorkerWithoutHoldingTheWindowThread) {
    ScriptedDialogs().Clear();
    ScriptedDialogs().AnswerQuality(16);
    std::atomic<int> answer{0};
    std::unique_ptr<QThread> worker(QThread::create([&] { answer = ChooseVideoQuality("Клип", 22); }));
    worker->start();
    // WaitFor keeps the window thread working, so the worker's request is answered there. The
    // worker is joined only after the answer arrives.
    ASSERT_TRUE(WaitFor([&] { return answer.load() != 0; }));
    worker->wait();
    EXPECT_EQ(answer.load(), 16);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Kind, "ChooseVideoQuality");
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Caption, "Клип");
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Text, "22");
    // A closed window is the cancel result.
    EXPECT_EQ(ChooseVideoQuality("Клип", 5), int(mrCancel));
}

class Cartoons : public MainWindowFixture {
protected:
    // Tree and model come from the main form. Row() finds a child by its Caption, which can differ
    // from the displayed text.
    TVirtualButtonTree* Tree() const { return Find<TVirtualButtonTree>("VirtualStringTree1"); }
    TCartoonTreeModel* Model() const { return Form->CartoonModel(); }
    QModelIndex Row(const QModelIndex& parent, const QString& caption) const {
        for (int r = 0; r < Model()->rowCount(parent); ++r)
            if (Model()->NodeAt(Model()->index(r, 0, parent))->Caption == caption)
                return Model()->index(r, 0, parent);
        // A missing caption fails the test and returns an invalid index.
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }
    // Double-clicks the row and waits for its children.
    void OpenRow(const QModelIndex& row) {
        // Double-clicking a folder row loads its children asynchronously. The wait ends once the
        // row has at least one child.
        Form->VirtualStringTree1DblClick(row);
        ASSERT_TRUE(WaitFor([&] { return Model()->rowCount(row) > 0; }))
            << row.data().toString().toStdString();
    }
};

TEST_F(Cartoons, OpeningTheArchiveFilteringAndQueueingAFile) {
    // Opens the cartoon archive. The filter box stays disabled until a folder has been opened.
    Form->N8Click();
    QLineEdit* filter = Find<QLineEdit>("btnMultSearch");
    EXPECT_FALSE(filter->isEnabled());
    // The second child of the second top-level row is the AVI folder.
    const QModelIndex avi = Model()->index(1, 0, Model()->index(1, 0));
    ASSERT_EQ(avi.data().toString(), "[Высокое качество, avi]");
    OpenRow(avi);
    EXPECT_TRUE(filter->isEnabled());
    EXPECT_EQ(Form->StatusText(), "Готово");
    EXPECT_EQ(Model()->rowCount(avi), 3);

    const QModelIndex pooh = Row(avi, "Винни-Пух");
    Tree()->setCurrentIndex(pooh);
    // Selecting a file row fills the info panel with its size, resolution and running time.
    EXPECT_EQ(Find<QTextBrowser>("AdultMultInfo")->toPlainText(),
              "Размер: 150 МБ\nРазрешение: 640x480\nВремя: 10:05\n");

    // Filtering is case-insensitive: "ПУХ" keeps "Винни-Пух" visible and hides the sibling that
    // does not match. Clearing the filter shows it again.
    filter->setText("ПУХ");
    EXPECT_FALSE(Tree()->isRowHidden(pooh.row(), avi));
    EXPECT_TRUE(Tree()->isRowHidden(Row(avi, "Чебурашка").row(), avi));
    filter->clear();
    EXPECT_FALSE(Tree()->isRowHidden(Row(avi, "Чебурашка").row(), avi));

    // Double-clicking a file row queues that file under its own source name.
    Form->VirtualStringTree1DblClick(pooh);
    ASSERT_TRUE(WaitFor([] { return DownloadQueue().Count() == 1; }));
    EXPECT_EQ(DownloadQueue().At(0)->SourceURL(), "http://multiki.tv/files/vinni.avi");
    EXPECT_EQ(QueuedNames(), QStringList{"vinni.avi"});
}

// Down to an episode, whose one file lands in the catalogue's, series' and season's folders.
TEST_F(Cartoons, AForeignEpisodeIsQueuedInItsSeriesFolders) {
    const QModelIndex foreign = Model()->index(0, 0);
    OpenRow(foreign);
    // The displayed text adds the original title in brackets, while the Caption used by Row() is
    // the plain name.
    EXPECT_EQ(Row(foreign, "Симпсоны").data().toString(), "Симпсоны [The Simpsons]");
    const QModelIndex series = Row(foreign, "Симпсоны");
    OpenRow(series);
    const QModelIndex season = Row(series, "Season 1");
    OpenRow(season);
    // The season's picture is in its row, which grows to hold it.
    EXPECT_EQ(season.data(Qt::SizeHintRole).toSize().height(), 90);
    Tree()->setCurrentIndex(season);
    EXPECT_FALSE(Find<QLabel>("Image2")->pixmap().isNull());

    Form->VirtualStringTree1DblClick(Row(season, "Episode 1"));
    ASSERT_TRUE(WaitFor([] { return DownloadQueue().Count() == 1; }));
    // The path relative to the download folder is built from the catalogue, series, season and
    // episode levels.
    EXPECT_EQ(QDir(Options->DefaultPath).relativeFilePath(DownloadQueue().At(0)->LocalPath()),
              "Зарубежные мультфильмы/Симпсоны/s1/e1.flv");
}

TEST_F(Cartoons, ASovietCartoonInOneFileIsSavedUnderItsName) {
    // The first child of the second top-level row is the FLV folder, where a cartoon in one file
    // is saved under the cartoon's own name.
    const QModelIndex flv = Model()->index(0, 0, Model()->index(1, 0));
    OpenRow(flv);
    const QModelIndex pooh = Row(flv, "Винни-Пух");
    OpenRow(pooh);
    Form->VirtualStringTree1DblClick(Row(pooh, "Файл 1"));
    ASSERT_TRUE(WaitFor([] { return DownloadQueue().Count() == 1; }));
    EXPECT_EQ(QueuedNames(), QStringList{"Винни-Пух.flv"});
}

} // namespace
} // namespace sonaris::test
