// The multi-search page of the main window against the demo services: the
// editor, a run with its statuses, tasks and playlist, the files it ends with.
#include "MainWindowFixture.h"
#include "downloads/DLInfo.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/info/AuthorForm.h"
#include "ui/info/DiscInfoForm.h"
#include "ui/info/InfoForm.h"
#include "ui/multisearch/MultiSearchPage.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

namespace sonaris::test {
namespace {

const QString kFound1 = "Кино - Группа крови";
// The demo services have no match for this line. Runs mark it as not found and queue no download
// for it.
const QString kMissing = "Несуществующая группа - Никогда не было";
const QString kFound3 = "Queen - Bohemian Rhapsody";

// Main-window fixture with the multi-search page looked up once. The helpers below start a run and
// read back its statuses, queued tasks and written files.
class MultiSearch : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Page = Find<TMultiSearchPage>("TabSheet5");
        ASSERT_TRUE(Page);
    }

    // Selects the multi-search mode first, so the page is the one that takes the editor text and
    // playlist name. It then starts the run through the main form's search handler. It returns at
    // once, so callers must wait for the run to end.
    void Run(const QStringList& lines, const QString& name) {
        Find<QAction>("mode6")->trigger();
        Page->PlaylistRich->setPlainText(lines.join('\n'));
        Page->PlaylistName->setText(name);
        Form->SearchButtonClick();
    }
    // A run counts as finished once the done button shows. The wait allows up to 30 seconds.
    bool WaitRunEnd() {
        return WaitFor([&] { return Page->MultiDoneButton->isVisible(); }, 30000);
    }
    // Column 1 of the playlist tree holds one status per editor line, read top to bottom.
    QStringList Statuses() const {
        QStringList statuses;
        const QAbstractItemModel* model = Page->vbtPlaylist->model();
        for (int row = 0; row < model->rowCount(); ++row)
            statuses << model->index(row, 1).data().toString();
        return statuses;
    }
    // Takes a snapshot of the download queue as shared pointers, so the tasks stay reachable while
    // a test waits on their state.
    std::vector<std::shared_ptr<TDLInfo>> Tasks() const {
        std::vector<std::shared_ptr<TDLInfo>> tasks;
        for (int row = 0; row < DownloadQueue().Count(); ++row)
            tasks.push_back(DownloadQueue().At(row));
        return tasks;
    }
    // Returns an empty string when the file cannot be opened, so a missing file and an empty file
    // compare the same.
    static QString Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TMultiSearchPage* Page = nullptr;
};

TEST_F(MultiSearch, ModeShowsTheEditorWithItsControls) {
    QAction* mode = Find<QAction>("mode6");
    ASSERT_TRUE(mode);
    EXPECT_TRUE(mode->isEnabled());
    mode->trigger();
    EXPECT_EQ(Form->SearchMode(), smMultiSearch);
    EXPECT_FALSE(SearchText()->isVisible());
    EXPECT_EQ(Find<QStackedWidget>("ResultPanel")->currentWidget(), Page);
    EXPECT_TRUE(Page->PlaylistPanel->isVisible());
    EXPECT_EQ(Page->PlaylistPanel->width(), 434);
    EXPECT_FALSE(Page->MultiDoneButton->isVisible());
    EXPECT_TRUE(Page->CheckBoxNumMp3->isChecked());
    EXPECT_TRUE(Page->CheckBoxm3u->isChecked());
    EXPECT_EQ(Page->PlaylistName->placeholderText(), "Название плейлиста");
    EXPECT_EQ(Page->SpeedButton12->toolTip(), "Очистить результаты поиска");
    QStringList popup;
    for (QAction* a : Page->PopupCopyPaste->actions())
        popup << a->text();
    EXPECT_EQ(popup, QStringList({"Вырезать", "Копировать", "Вставить"}));

    // The help link goes through the recording shell, and its last call must name the multi-search
    // help page.
    Page->LinkLabel1LinkClick();
    ASSERT_FALSE(RecordingShell().Calls.empty());
    EXPECT_TRUE(RecordingShell().Calls.back().Target.endsWith("help/multisearch.html"));
}

TEST_F(MultiSearch, TextToolsOnEveryLine) {
    Page->PlaylistRich->setPlainText("01. Song\nSong\n  02 Other\n");
    // Strips leading blanks and a leading "NN." number from each line: "01. Song" becomes "Song"
    // and "  02 Other" becomes "02 Other", while a number without a dot stays.
    Page->AdvGlowButton4Click();
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), "Song\nSong\n02 Other\n");

    ScriptedDialogs().AnswerText("");
    // An empty answer from the prompt leaves the text untouched.
    Page->AdvGlowButton5Click();
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), "Song\nSong\n02 Other\n");
    ScriptedDialogs().AnswerText("Кино");
    // A non-empty answer is put in front of every line with a space between, and the final newline
    // is kept.
    Page->AdvGlowButton5Click();
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), "Кино Song\nКино Song\nКино 02 Other\n");
    const TAsked& asked = ScriptedDialogs().Asked().back();
    EXPECT_EQ(asked.Caption, "Добавить текст");
    EXPECT_EQ(asked.Text, "Текс будет добавлена слева от каждой сточки");

    Page->SpeedButton12Click();
    EXPECT_TRUE(Page->PlaylistRich->toPlainText().isEmpty());
}

TEST_F(MultiSearch, SaveAndOpenPlaylistRoundTrip) {
    const QString path = Dir.filePath("Мой список.m3u");
    Page->PlaylistRich->setPlainText(kFound1 + "\n\n" + kFound3);
    ScriptedDialogs().AnswerText(Dir.filePath("Мой список"));
    // The answered path gets ".m3u" added. The blank editor line is skipped, so the two songs are
    // numbered [1] and [2]. Each entry is an EXTINF title followed by its file name, and every
    // line ends in CRLF.
    Page->AdvGlowButton3Click();
    EXPECT_EQ(Read(path), "#EXTM3U\r\n#EXTINF:0," + kFound1 + "\r\n[1] " + kFound1 + ".mp3\r\n#EXTINF:0," +
                              kFound3 + "\r\n[2] " + kFound3 + ".mp3\r\n");

    Page->PlaylistRich->setPlainText("что-то другое");
    ScriptedDialogs().AnswerText(path);
    // Opening takes the playlist name from the file's base name. It rebuilds the editor from the
    // entries with the " - " separator turned into a space: "Кино - Группа крови" becomes "Кино
    // Группа крови".
    Page->AdvGlowButton1Click();
    EXPECT_EQ(Page->PlaylistName->text(), "Мой список");
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), "Кино Группа крови\nQueen Bohemian Rhapsody");

    // Cancelled dialogs change nothing.
    Page->AdvGlowButton1Click();
    // No answer is scripted, so both file dialogs come back cancelled.
    Page->AdvGlowButton3Click();
    EXPECT_EQ(Page->PlaylistName->text(), "Мой список");
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), "Кино Группа крови\nQueen Bohemian Rhapsody");

    // A file that cannot be read: the error is told, the name is taken and the list emptied.
    ScriptedDialogs().AnswerText(Dir.filePath("нет такого.m3u"));
    // The path does not exist. The base name is still taken, the editor is emptied, and a message
    // naming the file is shown.
    Page->AdvGlowButton1Click();
    EXPECT_EQ(Page->PlaylistName->text(), "нет такого");
    EXPECT_TRUE(Page->PlaylistRich->toPlainText().isEmpty());
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().back().contains("нет такого.m3u"));
}

TEST_F(MultiSearch, NamedPlaylistNumbersFoundLinesAndWritesItsM3u) {
    Run({kFound1, kMissing, kFound3}, "  Rock  ");
    // The editor panel hides while the run goes on.
    EXPECT_TRUE(WaitFor([&] { return !Page->PlaylistPanel->isVisible(); }));
    ASSERT_TRUE(WaitRunEnd());
    EXPECT_EQ(Page->PlaylistName->text(), "Rock");
    EXPECT_EQ(Statuses(), QStringList({"Найден", "Не найден", "Найден"}));
    EXPECT_TRUE(Page->CheckBoxNumMp3->isEnabled());
    EXPECT_TRUE(Find<QToolButton>("SearchButton")->isVisible());

    const auto tasks = Tasks();
    // Only the two found lines are queued. Their numbers follow the editor position, so the third
    // line is "[3] Queen", not "[2]".
    ASSERT_EQ(tasks.size(), 2u);
    const QString folder = Options->AudioPath + "Rock/";
    EXPECT_TRUE(tasks[0]->LocalPath().startsWith(folder + "[1] Кино - "));
    EXPECT_TRUE(tasks[1]->LocalPath().startsWith(folder + "[3] Queen - "));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString m3u = Read(folder + "Rock.m3u");
    const QStringList lines = m3u.split("\r\n");
    // Splitting on CRLF gives six pieces: the header, two EXTINF and file pairs, and the empty
    // piece after the final CRLF.
    ASSERT_EQ(lines.size(), 6) << m3u.toStdString(); // header, two pairs, and the last line's end
    EXPECT_EQ(lines[0], "#EXTM3U");
    EXPECT_TRUE(lines[1].startsWith("#EXTINF:0,Кино - "));
    // Entries hold bare file names, which point to files beside the m3u in the playlist folder.
    EXPECT_EQ(lines[2], QFileInfo(tasks[0]->LocalPath()).fileName());
    EXPECT_TRUE(lines[3].startsWith("#EXTINF:0,Queen - "));
    EXPECT_EQ(lines[4], QFileInfo(tasks[1]->LocalPath()).fileName());

    // The list gives the done button its strip, and takes it back for editing.
    QApplication::processEvents();
    // The height is read after events are processed, so the layout has settled before the done
    // button is pressed.
    const int finished = Page->vbtPlaylist->height();
    Page->MultiDoneButtonClick();
    QApplication::processEvents();
    EXPECT_TRUE(Page->PlaylistPanel->isVisible());
    EXPECT_FALSE(Page->MultiDoneButton->isVisible());
    EXPECT_EQ(Page->vbtPlaylist->height() - finished, 36);
    // Going back to editing restores every original line, including the one that was not found.
    EXPECT_EQ(Page->PlaylistRich->toPlainText(), QStringList({kFound1, kMissing, kFound3}).join('\n'));

    // The downloads end in files tagged with the playlist as album, which a player plays through.
    ASSERT_TRUE(WaitFor([&] { return tasks[0]->State() == dsDone && tasks[1]->State() == dsDone; }, 60000));
    for (int i = 0; i < 2; ++i) {
        const QByteArray name = QFile::encodeName(tasks[i]->LocalPath());
        TagLib::MPEG::File file(name.constData(), false);
        ASSERT_TRUE(file.tag());
        EXPECT_EQ(QString::fromStdString(file.tag()->album().to8Bit(true)), "Rock");
        // Tags carry the editor line numbers, 1 and 3, matching the "[n]" file prefixes.
        EXPECT_EQ(file.tag()->track(), i == 0 ? 1u : 3u);
        EXPECT_EQ(QString::fromStdString(file.tag()->artist().to8Bit(true)), i == 0 ? "Кино" : "Queen");
    }
    const QString player = QStandardPaths::findExecutable("mpg123");
    // With no player on the PATH, the playback check is skipped and the test passes on the tag
    // checks alone.
    if (player.isEmpty())
        return;
    QProcess play;
    // Plays the written playlist with an external player. Exit code 0 is expected, with its error
    // output shown if it fails.
    play.start(player, {"-t", "-q", "-@", folder + "Rock.m3u"});
    ASSERT_TRUE(play.waitForFinished(60000));
    EXPECT_EQ(play.exitCode(), 0) << play.readAllStandardError().toStdString();
}

TEST_F(MultiSearch, UnnamedPlaylistGoesBesideArtistFolders) {
    QFile existing(Options->AudioPath + "playlist.m3u");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Numbering is off, so file names carry no "[n]" prefix. An unnamed playlist also puts each
    // file in a folder named after its artist.
    Find<QCheckBox>("CheckBoxNumMp3")->setChecked(false);
    Run({kFound1}, "");
    ASSERT_TRUE(WaitRunEnd());
    const auto tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(tasks[0]->LocalPath().startsWith(Options->AudioPath + "Кино/Кино - "));
    // The entry is relative to the playlist, so the file is found from it.
    const QStringList lines = Read(Options->AudioPath + "playlist1.m3u").split("\r\n");
    ASSERT_GE(lines.size(), 3);
    // The entry is relative to AudioPath, so joining the two gives the task's full path.
    EXPECT_EQ(Options->AudioPath + lines[2], tasks[0]->LocalPath());
    EXPECT_TRUE(Read(existing.fileName()).isEmpty());
}

TEST_F(MultiSearch, NoTagsWhenTheSettingIsOff) {
    // With tagging off, the finished file must have no ID3v2 tag at all.
    Options->TagAudioFiles = false;
    Run({kFound3}, "Без тегов");
    ASSERT_TRUE(WaitRunEnd());
    const auto tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return tasks[0]->State() == dsDone; }, 60000));
    const QByteArray name = QFile::encodeName(tasks[0]->LocalPath());
    TagLib::MPEG::File file(name.constData(), false);
    EXPECT_FALSE(file.hasID3v2Tag());
}

TEST_F(MultiSearch, StopAfterTheFirstLineWritesItsEntryOnly) {
    // Each search is slowed by 400, so the stop arrives while the first line is still being
    // searched.
    SlowSearches(400);
    Run({kFound1, kFound3, "Queen - Radio Ga Ga"}, "Стоп");
    // Stop is pressed only once the first row shows that it is searching.
    ASSERT_TRUE(WaitFor([&] { return Statuses().value(0) == "Поиск..."; }, 10000));
    Form->AdvGlowButton2Click();
    EXPECT_EQ(Form->StatusText(), "Поиск прерван.");
    ASSERT_TRUE(WaitRunEnd());
    // The line being searched still finishes as found. The lines after it keep an empty status and
    // are never queued.
    EXPECT_EQ(Statuses(), QStringList({"Найден", "", ""}));
    EXPECT_EQ(Tasks().size(), 1u);
    const QStringList lines = Read(Options->AudioPath + "Стоп/Стоп.m3u").split("\r\n");
    // Four CRLF pieces: the header, the one entry pair, and the trailing empty piece.
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(MultiSearch, EarlierResultsCountWhenTheSiteBringsNothing) {
    // The earlier search for "Кино" leaves results behind. The 500 fault on the search endpoint
    // then makes the site return nothing during the run.
    Search("Кино");
    ASSERT_TRUE(WaitSearchEnd("Кино"));
    standin::TFault down;
    down.Host = ServiceHosts().Host(hkVKSite);
    down.PathPrefix = "/gsearch.php";
    down.Status = 500;
    Services->AddFault(down);
    Run({kFound1, kMissing}, "Ранее");
    ASSERT_TRUE(WaitRunEnd());
    // The first line is still found from the earlier results, while the line with no match stays
    // not found.
    EXPECT_EQ(Statuses(), QStringList({"Найден", "Не найден"}));
}

TEST_F(MultiSearch, AlbumWindowFillsTheEditor) {
    InfoHub().ShowArtist("Queen");
    auto* artist = dynamic_cast<TForm5*>(InfoHub().CurrentWindow());
    ASSERT_TRUE(artist);
    ASSERT_TRUE(WaitFor([&] { return artist->AlbumsList->count() > 0; }, 20000));
    // Clicking the first album opens its window. The wait ends when exactly one album window is
    // registered.
    emit artist->AlbumsList->itemClicked(artist->AlbumsList->item(0));
    ASSERT_TRUE(WaitFor([] { return InfoHub().Windows(ibAlbums).size() == 1; }, 20000));
    auto* album = dynamic_cast<TDiscInfo*>(InfoHub().CurrentWindow());
    ASSERT_TRUE(album);
    const int tracks = album->VirtualButtonTree1->RowCount();
    ASSERT_GE(tracks, 4);

    // The album's button switches the main window to multi-search. It fills the editor with one
    // "artist title" line per track and uses the album window title as the playlist name.
    Press(album, "AdvGlowButton1");
    EXPECT_EQ(Form->SearchMode(), smMultiSearch);
    EXPECT_FALSE(SearchText()->isVisible());
    EXPECT_EQ(Find<QStackedWidget>("ResultPanel")->currentWidget(), Page);
    EXPECT_EQ(Page->PlaylistName->text(), album->windowTitle());
    const QStringList lines = Page->PlaylistRich->toPlainText().split('\n');
    EXPECT_EQ(lines.size(), tracks);
    EXPECT_EQ(lines[0], "Queen Bohemian Rhapsody");
    // Nothing is searched until the user starts it.
    EXPECT_FALSE(Page->MultiDoneButton->isVisible());
    // An empty status list shows that filling the editor started no run.
    EXPECT_TRUE(Statuses().isEmpty());
    album->close();
    artist->close();
}

} // namespace
} // namespace sonaris::test
