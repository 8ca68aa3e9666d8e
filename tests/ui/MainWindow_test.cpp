/*
 * End-to-end checks of the main window against the demo services, each starting from the fixture's
 * shown TForm1, a fresh data folder and cleared faults and requests. Tests drive the form through
 * its public handlers and through widgets found by object name, wait on status texts or queue
 * counts with WaitFor, and read the requests the services recorded to see what went out. Several
 * tests close and reopen the form to check what is kept across a close: the layout INI, the search
 * history and the download list.
 */
#include "MainWindowFixture.h"

#include "core/ServiceHosts.h"
#include "downloads/DownloadListFile.h"
#include "downloads/ListLoader.h"
#include "plugins/PluginHost.h"
#include "support/StubPluginHost.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/SiteLinks.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

namespace sonaris::test {
namespace {

using MainWindow = MainWindowFixture;

// Collects one column's display texts from top to bottom, as the list shows them after any sort.
QStringList Column(const QAbstractItemModel* model, int column) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

TEST_F(MainWindow, StartsWithItsCaptionMenusAndIdleSearchStrip) {
    EXPECT_EQ(Form->windowTitle(), "Sonaris 3.22a");
    EXPECT_EQ(Form->minimumWidth(), 640);
    QStringList menus;
    for (QAction* a : Form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"Файл", "Закачка", "Медиа", "Вид", "Справка"}));
    EXPECT_EQ(Find<QToolButton>("SearchButton")->text(), "Поиск музыки");
    auto* search = Find<QToolButton>("SearchButton");
    // The button is at least 96 wide and grows to its size hint when the caption needs more.
    EXPECT_EQ(search->width(), std::max(96, search->sizeHint().width())); // never cuts its caption
    EXPECT_FALSE(Find<QPushButton>("StopButton")->isVisible());
    EXPECT_FALSE(Find<QStackedWidget>("ResultPanel")->isVisible());
    // A zero-height progress bar is how the idle strip hides it; during a search it is 10 high.
    EXPECT_EQ(Find<QProgressBar>("pbSearch")->height(), 0);
    for (const char* mode : {"mode0", "mode1", "mode2", "mode3", "mode4", "mode5"})
        EXPECT_TRUE(Find<QAction>(mode)->isEnabled()) << mode;
}

TEST_F(MainWindow, ADemoSearchShowsGroupedTracksAndTheStatusTexts) {
    const QString query = FirstArtist();
    // The first page comes slowly so the running state can be seen.
    SlowSearches(400, 1);
    Search(query);
    // Only the first page is delayed (Times 1), so the running status and buttons stay visible for
    // a while and later pages come at normal speed.
    ASSERT_TRUE(WaitFor([&] { return Form->StatusText() == "Поиск по запросу \"" + query + "\"."; }));
    EXPECT_TRUE(Find<QPushButton>("StopButton")->isVisible());
    EXPECT_FALSE(Find<QToolButton>("SearchButton")->isVisible());
    EXPECT_EQ(Find<QProgressBar>("pbSearch")->height(), 10);

    ASSERT_TRUE(WaitSearchEnd(query)) << Form->StatusText().toStdString();
    EXPECT_FALSE(Find<QPushButton>("StopButton")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("SearchButton")->isVisible());
    EXPECT_EQ(Find<QProgressBar>("pbSearch")->height(), 0);
    EXPECT_TRUE(Find<QStackedWidget>("ResultPanel")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("btnRecycleBin")->isVisible());
    EXPECT_FALSE(Find<QToolButton>("btnRecycleBin")->icon().isNull());
    // A finished search puts its query into the history exactly once.
    EXPECT_EQ(History(), QStringList{query});

    const QAbstractItemModel* tracks = Find<TVirtualButtonTree>("AudioTree")->model();
    ASSERT_GT(tracks->rowCount(), 0);
    int grouped = 0;
    // Column 3 holds a file count; a value above 1 marks a track built from several uploads.
    for (const QString& files : Column(tracks, 3))
        grouped += files.toInt() > 1;
    EXPECT_GT(grouped, 0) << "several uploads of one song become one track";
    EXPECT_EQ(tracks->headerData(1, Qt::Horizontal).toString(), "Исполнитель");
}

TEST_F(MainWindow, EnterInTheQueryBoxSearches) {
    const QString query = FirstArtist();
    SearchText()->setCurrentText(query);
    QTest::keyClick(SearchText()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Form->VClient()->FQuery, query);
    EXPECT_TRUE(WaitSearchEnd(query));
}

TEST_F(MainWindow, TheHistoryIgnoresCaseKeepsTenAndSkipsRedTube) {
    Form->youtuberu1Click(smYouTube); // only the history counts here
    EXPECT_EQ(Find<QToolButton>("SearchButton")->text(), "Видео YouTube");
    Search("Кино");
    // This query differs from the first only in letter case, so it neither enters the history nor
    // moves the first one.
    Search("КИНО");
    EXPECT_EQ(History(), QStringList{"Кино"});
    // Ten more queries push "Кино" out, which leaves the ten newest with "запрос 10" first.
    for (int i = 1; i <= 10; ++i)
        Search(QString("запрос %1").arg(i));
    EXPECT_EQ(History().size(), 10);
    EXPECT_EQ(History().first(), "запрос 10");
    EXPECT_FALSE(History().contains("Кино"));

    // Queries made in the RedTube mode never enter the history.
    Form->youtuberu1Click(smRedTube);
    Search("только для RedTube");
    EXPECT_FALSE(History().contains("только для RedTube"));
    Form->youtuberu1Click(smMusic);
    Search("http://" + ServiceHosts().Host(hkVKSite) + "/nothing.php");
    EXPECT_EQ(History().first(), "запрос 10"); // pasted addresses never enter
}

TEST_F(MainWindow, AnEmptyQueryAsksForOneAndStartsNothing) {
    // An empty query only shows a message box; the services record no request at all.
    Search("");
    EXPECT_EQ(Messages(), QStringList{"Введите запрос на поиск"});
    EXPECT_FALSE(Find<QStackedWidget>("ResultPanel")->isVisible());
    EXPECT_TRUE(Services->Requests().empty());

    ScriptedDialogs().Clear();
    Form->N8Click(); // the catalogue needs no query and has no search
    EXPECT_EQ(Find<QToolButton>("SearchButton")->text(), "Мультфильмы");
    EXPECT_FALSE(SearchText()->isVisible());
    // In the catalogue mode the search button shows its own message instead of searching, and the
    // history stays empty.
    Form->SearchButtonClick();
    EXPECT_EQ(Messages(), QStringList{"Поиск недоступен. Добавляйте мультфильмы в закачку двойным кликом"});
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(MainWindow, TheStopButtonBringsTheSearchButtonBackAtOnce) {
    // Every search page waits 1.5 s (Times defaults to -1), so the stop click lands while the
    // search is still running.
    SlowSearches(1500);
    Search(FirstArtist());
    ASSERT_TRUE(WaitFor([&] { return Find<QPushButton>("StopButton")->isVisible(); }));
    Find<QPushButton>("StopButton")->click();
    // The status, the buttons and the search thread all change at the click itself, without a wait
    // for the worker to end.
    EXPECT_EQ(Form->StatusText(), "Поиск прерван.");
    EXPECT_TRUE(Find<QToolButton>("SearchButton")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("StopButton")->isVisible());
    EXPECT_EQ(Form->VClient()->SearchThread(), nullptr);
}

TEST_F(MainWindow, APastedSearchPageFetchesThePageOfItsOffset) {
    struct {
        QString Suffix;
        QString Offset;
    } cases[] = {{"&offset=150", "200"}, {"&offset=250", "200"}, {"&offset=50", "0"}, {"", "0"}};
    const QString site = "http://" + ServiceHosts().Host(hkVKSite);
    for (const auto& c : cases) {
        Services->ClearRequests();
        const QString query = FirstArtist();
        // The query goes in percent-encoded, and the request must carry it decoded in c[q].
        Search(site + "/gsearch.php?section=audio&c[q]=" + QUrl::toPercentEncoding(query) +
               "&c[section]=audio" + c.Suffix);
        EXPECT_EQ(Form->StatusText(), "Поиск завершен.");
        std::vector<QString> offsets;
        for (const auto& r : Services->RequestsTo(ServiceHosts().Host(hkVKSite)))
            if (r.Path == "/gsearch.php") {
                offsets.push_back(r.Param("offset"));
                EXPECT_EQ(r.Param("c[q]"), query);
            }
        // Each pasted address makes exactly one search request.
        ASSERT_EQ(offsets.size(), 1u) << c.Suffix.toStdString();
        EXPECT_EQ(offsets[0], c.Offset) << c.Suffix.toStdString();
    }
    EXPECT_GT(Find<TVirtualButtonTree>("AudioTree")->model()->rowCount(), 0);
    // Pasted addresses stay out of the history.
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(MainWindow, HeaderClicksSortAscendingThenDescending) {
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    auto* tree = Find<TVirtualButtonTree>("AudioTree");
    // Clicks 5 px inside the section's left edge at mid height, which the header takes as a click
    // on that column.
    auto click = [tree](int column) {
        QHeaderView* header = tree->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Checks order with the locale-aware compare; equal neighbours pass in either direction.
    auto sorted = [](const QStringList& texts, bool ascending) {
        for (int i = 1; i < texts.size(); ++i) {
            const int c = QString::localeAwareCompare(texts[i - 1], texts[i]);
            if (ascending ? c > 0 : c < 0)
                return false;
        }
        return true;
    };
    click(2);
    EXPECT_TRUE(sorted(Column(tree->model(), 2), true));
    click(2);
    EXPECT_TRUE(sorted(Column(tree->model(), 2), false));
    click(3); // the file count sorts as a number
    QList<int> counts;
    for (const QString& s : Column(tree->model(), 3))
        counts << s.toInt();
    // Sorted as numbers, 2 comes before 10, which a text sort would not give.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

TEST_F(MainWindow, ClearingIsRefusedDuringASearchAndHidesTheResultsAfter) {
    // Only the first page is slow, which leaves time to see a running search thread.
    SlowSearches(800, 1);
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitFor([&] { return Form->VClient()->SearchThread() != nullptr; }));
    // While a search thread exists the clear command only shows its refusal message.
    Form->actSearchResultClearExecute();
    EXPECT_EQ(Messages(), QStringList{"Очистка не доступна во время поиска"});
    ASSERT_TRUE(WaitSearchEnd(query));
    Form->actSearchResultClearExecute();
    EXPECT_EQ(Find<TVirtualButtonTree>("AudioTree")->model()->rowCount(), 0);
    EXPECT_FALSE(Find<QStackedWidget>("ResultPanel")->isVisible());
    // After clearing, the panel is hidden and AdvGlowButton8 offers to show the results again.
    EXPECT_TRUE(Find<QToolButton>("AdvGlowButton8")->isVisible());
    EXPECT_EQ(Find<QToolButton>("AdvGlowButton8")->toolTip(), "Показать результаты поиска");
}

TEST_F(MainWindow, DownloadButtonSkipsTracksWithTasksButTheDoubleClickDoesNot) {
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    auto* tree = Find<TVirtualButtonTree>("AudioTree");
    tree->setCurrentIndex(tree->model()->index(0, 1));
    // Row 0 is selected as a whole row before AudioTreeClick, which shows the column 1 text of
    // that row in AuthorInfo and enables the download button.
    tree->selectionModel()->select(tree->currentIndex(),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Form->AudioTreeClick();
    EXPECT_TRUE(Find<QLabel>("AuthorInfo")->isVisible());
    EXPECT_EQ(Find<QLabel>("AuthorInfo")->text(), tree->model()->index(0, 1).data().toString());
    EXPECT_TRUE(Find<QPushButton>("AddMusicToDownload")->isEnabled());

    Find<QPushButton>("AddMusicToDownload")->click();
    EXPECT_EQ(DownloadQueue().Count(), 1);
    // The queued file goes under the audio folder from the options.
    EXPECT_TRUE(DownloadQueue().At(0)->LocalPath().startsWith(Options->AudioPath));
    // A second click finds that the track already has a task and adds nothing.
    Find<QPushButton>("AddMusicToDownload")->click();
    EXPECT_EQ(DownloadQueue().Count(), 1);

    // A double click queues the focused track again once its probe is over.
    tree->setCurrentIndex(tree->model()->index(1, 1));
    Form->AudioTreeDblClick();
    ASSERT_EQ(DownloadQueue().Count(), 2);
    const auto second = DownloadQueue().At(1);
    ASSERT_TRUE(
        WaitFor([&] { return second->State() != dsBitrateWait && second->State() != dsBitrateBusy; }, 20000));
    Form->AudioTreeDblClick();
    EXPECT_EQ(DownloadQueue().Count(), 3);
}

TEST_F(MainWindow, TheCellButtonsOfATrackQueueItAndProbeItsBitrate) {
    const QString query = FirstArtist();
    Search(query);
    ASSERT_TRUE(WaitSearchEnd(query));
    auto* tree = Find<TVirtualButtonTree>("AudioTree");
    EXPECT_TRUE(tree->model()->index(0, 5).data().toString().isEmpty()); // no bitrate yet: a probe button
    // Clicking the empty bitrate cell only probes: the cell fills and nothing is queued.
    ClickCell(tree, 0, 5);
    EXPECT_TRUE(WaitFor([&] { return !tree->model()->index(0, 5).data().toString().isEmpty(); }, 20000));
    EXPECT_EQ(DownloadQueue().Count(), 0);

    ClickCell(tree, 1, 6); // the download button of the clicked row
    ASSERT_EQ(DownloadQueue().Count(), 1);
    // The queued row gains an icon in column 0.
    EXPECT_TRUE(tree->model()->index(1, 0).data(Qt::DecorationRole).isValid());
    ClickCell(tree, 1, 6);
    EXPECT_EQ(DownloadQueue().Count(), 1);
}

TEST_F(MainWindow, MediaCommandsPutTheListAddressIntoTheSearch) {
    // An empty answer to the ID prompt leaves the query box empty.
    ScriptedDialogs().AnswerText("");
    Form->actAudioByIdExecute();
    EXPECT_TRUE(SearchText()->currentText().isEmpty());
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Caption, "Аудио по ID");
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Text, "Пожалуйста, введите ID человека");

    // The scripted modal dialog fills Id 4242 and returns mrOk, so the friends' video command
    // builds that user's address.
    ScriptedDialogs().AnswerModal([](QVariantMap& data) {
        data["Id"] = 4242;
        return int(mrOk);
    });
    Form->actFriendsVideoExecute();
    EXPECT_EQ(SearchText()->currentText(), TVKApi::UserVideoAddress("4242"));

    Form->actMyAudioExecute();
    // My audio asks no question; its address goes into the box and a search runs that fills the
    // list.
    EXPECT_EQ(SearchText()->currentText(), TVKApi::OwnAudioAddress());
    EXPECT_TRUE(
        WaitFor([&] { return Find<TVirtualButtonTree>("AudioTree")->model()->rowCount() > 0; }, 20000));
}

TEST_F(MainWindow, MinimisingWithoutATrayNeverHidesTheWindow) {
    // The test machine must have no system tray; with MinToTray set, minimising must then keep the
    // window visible and the tray icon hidden.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    Options->MinToTray = true;
    Form->showMinimized();
    QApplication::processEvents();
    Form->ApplicationMinimize();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Find<QSystemTrayIcon>("TrayIcon1")->isVisible());
}

TEST_F(MainWindow, TheLayoutComesBackWithItsClamps) {
    Form->setGeometry(40, 30, 900, 640);
    auto* tree = Find<TVirtualButtonTree>("AudioTree");
    tree->setColumnWidth(1, 150);
    tree->setColumnWidth(2, 170);
    CloseForm();
    {
        QSettings s(Dir.filePath("Settings.ini"), QSettings::IniFormat);
        EXPECT_EQ(s.value("TForm1/Show").toInt(), 0);
        // Right minus Left is the saved width, 900 here.
        EXPECT_EQ(s.value("TForm1/Right").toInt() - s.value("TForm1/Left").toInt(), 900);
        EXPECT_EQ(s.value("TForm1/AudioTree/1/Width").toInt(), 150);
        EXPECT_EQ(s.value("TForm1/AudioTree/1/Name").toString(), "Исполнитель");
        EXPECT_TRUE(s.contains("TForm1/VirtualDownloadList/0/Width"));
        // Values the rules have to bring back into range.
        s.setValue("TForm1/ResultPanel/Height", 150);
        s.setValue("TForm1/AudioTree/3/Width", 0);
        s.setValue("TForm1/AudioTree/4/Width", 5000);
        s.remove("TForm1/Show");
    }
    OpenForm();
    EXPECT_EQ(Form->geometry().size(), QSize(900, 640));
    Form->SetResultsVisible(false, true);
    QApplication::processEvents();
    tree = Find<TVirtualButtonTree>("AudioTree");
    // The column widths may not be applied at once, so the check waits until column 3 has its
    // clamped 3.
    ASSERT_TRUE(WaitFor([&] { return tree->columnWidth(3) == 3; }));
    EXPECT_EQ(tree->columnWidth(1), 150);
    EXPECT_EQ(tree->columnWidth(2), 170);
    EXPECT_EQ(tree->columnWidth(4), tree->viewport()->width() - 3);
    EXPECT_EQ(Find<QStackedWidget>("ResultPanel")->height(), 200);

    // A close while maximised stores the state but not new bounds, so the reopened window is
    // maximised and still returns to 900 by 640.
    Form->showMaximized();
    QApplication::processEvents();
    CloseForm();
    OpenForm();
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    Form->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Form->geometry().size(), QSize(900, 640)); // the bounds of the last normal close
}

TEST_F(MainWindow, KeepingTheResultsShownAndTheHelpMenu) {
    auto* keep = Find<QAction>("actShowResultPanel");
    EXPECT_EQ(keep->text(), "Не скрывать результаты поиска");
    keep->trigger();
    EXPECT_TRUE(Options->ShowResultPanel);
    EXPECT_TRUE(keep->isChecked());
    EXPECT_TRUE(Find<QStackedWidget>("ResultPanel")->isVisible());
    EXPECT_FALSE(Find<QToolButton>("AdvGlowButton8")->isVisible());
    keep->trigger();
    EXPECT_FALSE(Find<QStackedWidget>("ResultPanel")->isVisible()); // no results yet
    EXPECT_TRUE(Find<QToolButton>("AdvGlowButton8")->isVisible());

    // The recorded shell calls are cleared so only the two help actions count.
    RecordingShell().Calls.clear();
    Find<QAction>("actHelp")->trigger();
    Find<QAction>("actQuestion")->trigger();
    ASSERT_EQ(RecordingShell().Calls.size(), 2u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenFile");
    // Help opens a local file that must exist on disk, and the question action opens the site's
    // write-message page to the support account.
    EXPECT_TRUE(RecordingShell().Calls[0].Target.endsWith("Help/index.html"));
    EXPECT_TRUE(QFile::exists(RecordingShell().Calls[0].Target));
    EXPECT_EQ(RecordingShell().Calls[1].Target,
              "http://" + ServiceHosts().Host(hkVKSite) + "/mail.php?act=write&to=" + kSupportAccount);
}

// Claims the links of one host, as a plugin would.
class TOneHostPlugins final : public TStubPluginHost {
public:
    // Claims, as plugin 0, only links that contain files.example; the other overrides do nothing.
    int FindPlugin(const QString& link) override { return link.contains("files.example") ? 0 : -1; }
    QString GetInfo(int, int) override { return {}; }
    bool IsBusy(int, QString&) override { return false; }
    TPluginResult ProcessLink(int, QString&, QString&, const TPluginStatus&) override { return {}; }
    void SetActive(int, bool) override {}
    int ImageIndex(int) override { return -1; }
};

TEST_F(MainWindow, OnlyCopiedLinksAPluginClaimsShowThePopup) {
    SetPluginHost(std::make_unique<TOneHostPlugins>());
    Options->UsePopupSignal = true;
    auto popups = [] {
        // Counts visible top-level widgets named PopupFrm.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == "PopupFrm" && w->isVisible();
        return n;
    };
    for (const char* text :
         {" http://files.example/a.mp3", "http://other.example/a.mp3", "files.example/a.mp3"}) {
        QApplication::clipboard()->setText(text);
        QApplication::processEvents();
        EXPECT_EQ(popups(), 0) << text;
    }
    QApplication::clipboard()->setText("http://files.example/a.mp3");
    // The popup can come after the clipboard change, so the count is polled.
    EXPECT_TRUE(WaitFor([&] { return popups() == 1; }));
    // Removes this plugin host so later tests do not see it.
    SetPluginHost(nullptr);
}

TEST_F(MainWindow, HistoryIsSavedAtCloseAndLoadedAtStart) {
    Form->youtuberu1Click(smYouTube);
    Search("первый");
    Search("второй");
    CloseForm();
    OpenForm();
    // The history comes back newest first after a close and reopen.
    EXPECT_EQ(History(), QStringList({"второй", "первый"}));
    Find<QAction>("actSearchHistoryClear")->trigger();
    EXPECT_TRUE(History().isEmpty());
    // Clearing the history also empties the text in the query box.
    EXPECT_TRUE(SearchText()->currentText().isEmpty());
}

TEST_F(MainWindow, AListThatCannotBeReadIsToldAndNeverSavedOver) {
    CloseForm();
    // A folder in the file's place cannot be read, as a file without read access cannot.
    QFile::remove(DownloadListPath()); // saved by the first window
    // A folder at the list's path makes the read fail when the form opens.
    ASSERT_TRUE(QDir().mkpath(DownloadListPath()));
    ScriptedDialogs().Clear();
    OpenForm();
    FinishDownloadListLoading();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Не удалось прочитать список закачек"))
        << Messages()[0].toStdString();
    // A download added after the failed load gives the close something it could save.
    TDLInfo::AddDownload("http://files.standin.invalid/gen/5", Dir.filePath("five.bin"), dsStopped);
    CloseForm();
    // A save attempt on the folder would add a second message; the path still being a folder shows
    // nothing was written over it.
    EXPECT_EQ(Messages().size(), 1) << "no save was tried: " << Messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(DownloadListPath()).isDir());
    ASSERT_TRUE(QDir(DownloadListPath()).removeRecursively());
}

} // namespace
} // namespace sonaris::test
