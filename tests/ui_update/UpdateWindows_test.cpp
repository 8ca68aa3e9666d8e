#include "net/HttpClient.h"
#include "standin/update/UpdateServer.h"
#include "ui/MainWindowFixture.h"
#include "ui/main/SiteLinks.h"
#include "ui/update/AboutForm.h"
#include "ui/update/NewVersionFrm.h"
#include "update/VersionFile.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>

namespace sonaris::test {
namespace {

using standin::TFault;

class UpdateWindows : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Options->UpdateKey = standin::TestUpdateKey();
        standin::PublishRelease(*Services, Release);
        // The list is cleared last, so each test's count of shell calls starts at zero.
        RecordingShell().Calls.clear();
    }

    TNewVersionFrm* ShowRelease() {
        // The window returned is the one the form keeps; a later ShowNewVersion call reuses it
        // instead of creating another.
        Form->ShowNewVersion(FetchVersionInfo(*CreateHttpClient(true)));
        return Form->NewVersionFrm();
    }
    template <typename T> T* In(QWidget* window, const char* name) const {
        return window->findChild<T*>(name);
    }
    QStringList Downloaded() const { return QDir(Options->DefaultPath).entryList(QDir::Files); }
    // The fault applies only to the update host and to paths starting with /files/, so the version
    // file itself still arrives at full speed.
    void Pace(std::int64_t bytesPerSecond) {
        TFault pace;
        pace.Host = ServiceHosts().Host(hkUpdate);
        pace.PathPrefix = "/files/";
        pace.BytesPerSecond = bytesPerSecond;
        Services->AddFault(pace);
    }

    // Release 3.23 has two change lines and a 400 000-byte installer built by FileBytes.
    const standin::TUpdateRelease Release{"3.23", {"Первое", "Второе"}, standin::FileBytes(0, 400'000, 3)};
};

TEST_F(UpdateWindows, NewVersionWindowListsTheChanges) {
    TNewVersionFrm* w = ShowRelease();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Доступная новая версия");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->InstallerPath(), Options->DefaultPath + "sonaris_3.23_amd64.deb");

    QTextDocument* text = In<QTextBrowser>(w, "RichView1")->document();
    // The expected blocks are an empty line, the heading, another empty line, then one block per
    // change line.
    const QStringList paragraphs = {"", "Sonaris 3.23", "", "Первое", "Второе"};
    ASSERT_EQ(text->blockCount(), paragraphs.size());
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QTextBlock block = text->findBlockByNumber(i);
        EXPECT_EQ(block.text(), paragraphs[i]);
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        const QTextCharFormat style = block.charFormat();
        EXPECT_EQ(style.fontFamilies().toStringList(), QStringList({"Tahoma"}));
        // The first three blocks (blank, heading, blank) are bold 14 pt black Tahoma. The change
        // lines below them are Tahoma but not bold.
        const bool heading = i < 3;
        EXPECT_EQ(style.fontWeight() == QFont::Bold, heading) << i;
        if (heading) {
            EXPECT_EQ(style.fontPointSize(), 14);
            EXPECT_EQ(style.foreground().color(), QColor(Qt::black));
        }
    }

    auto* download = In<QPushButton>(w, "btnDownload");
    EXPECT_EQ(download->text(), "Скачать и Установить");
    EXPECT_TRUE(download->isDefault());
    EXPECT_TRUE(download->isVisible());
    EXPECT_EQ(In<QPushButton>(w, "btnRemind")->text(), "Напомнить позже");
    EXPECT_TRUE(In<QPushButton>(w, "btnRemind")->isVisible());
    EXPECT_EQ(In<QPushButton>(w, "btnCancel")->text(), "Отменить");
    EXPECT_FALSE(In<QPushButton>(w, "btnCancel")->isVisible());
    EXPECT_FALSE(In<QProgressBar>(w, "ProgressBar1")->isVisible());
    EXPECT_FALSE(In<QLabel>(w, "Label1")->isVisible());

    auto* site = In<QLabel>(w, "lblSite");
    EXPECT_TRUE(site->text().contains("Сайт Sonaris"));
    // Activating the site link must produce exactly one OpenUrl call to the home page, and nothing
    // is actually launched.
    emit site->linkActivated("site");
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenUrl");
    EXPECT_EQ(RecordingShell().Calls[0].Target, HomePageUrl());

    // "Напомнить позже" only closes; the same window comes again, with only the heading for two lines.
    In<QPushButton>(w, "btnRemind")->click();
    EXPECT_FALSE(w->isVisible());
    Form->ShowNewVersion({"3.24", "", {}});
    EXPECT_EQ(Form->NewVersionFrm(), w);
    // toPlainText joins the blocks "", "Sonaris 3.24" and "" with newlines, giving "\nSonaris
    // 3.24\n".
    EXPECT_EQ(text->toPlainText(), "\nSonaris 3.24\n");
}

// The installed version is 3.22a, so a version file naming 3.22a must show no window. The test
// first waits until a request reaches the update host. It then lets events run for 300 more so
// that a late window would have time to appear. After that, the form is reopened, the release
// republished, and this time the check must show the window.
TEST_F(UpdateWindows, StartUpCheckShowsTheWindowOnlyForALaterVersion) {
    standin::SetVersionFile(*Services, "3.22a\r\n\r\n");
    Form->StartVersionCheck();
    EXPECT_TRUE(WaitFor([this] { return !Services->RequestsTo(ServiceHosts().Host(hkUpdate)).empty(); }));
    // The predicate is never true, so this call only lets events run for 300 before the check
    // below.
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(Form->NewVersionFrm());

    CloseForm();
    OpenForm();
    standin::PublishRelease(*Services, Release);
    Form->StartVersionCheck();
    ASSERT_TRUE(WaitFor([this] { return Form->NewVersionFrm() && Form->NewVersionFrm()->isVisible(); }));
    EXPECT_TRUE(In<QTextBrowser>(Form->NewVersionFrm(), "RichView1")->toPlainText().contains("Sonaris 3.23"));
}

// The installer is paced at 400 000 bytes a second, the same as its size, so the transfer lasts
// long enough for the window's download state to be seen. Clicking download swaps the download and
// remind buttons for cancel, the progress bar and the status label. The bar's maximum must be 40
// for this installer.
TEST_F(UpdateWindows, VerifiedInstallerIsOpenedAndTheProgramEnds) {
    Pace(400'000);
    TNewVersionFrm* w = ShowRelease();
    In<QPushButton>(w, "btnDownload")->click();
    EXPECT_FALSE(In<QPushButton>(w, "btnDownload")->isVisible());
    EXPECT_FALSE(In<QPushButton>(w, "btnRemind")->isVisible());
    EXPECT_TRUE(In<QPushButton>(w, "btnCancel")->isVisible());
    EXPECT_TRUE(In<QProgressBar>(w, "ProgressBar1")->isVisible());
    EXPECT_TRUE(In<QLabel>(w, "Label1")->isVisible());
    auto* bar = In<QProgressBar>(w, "ProgressBar1");
    EXPECT_TRUE(WaitFor([&] { return In<QLabel>(w, "Label1")->text().startsWith("Осталось "); }));
    EXPECT_EQ(bar->maximum(), 40);

    // Once the installer is verified, the shell must open exactly the path the window reports. The
    // bar must be full, only the installer must be in the folder, and both the window and the main
    // form must be hidden.
    ASSERT_TRUE(WaitFor([] { return !RecordingShell().Calls.empty(); }, 15000));
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenFile");
    EXPECT_EQ(RecordingShell().Calls[0].Target, w->InstallerPath());
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(Downloaded(), QStringList({"sonaris_3.23_amd64.deb"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(Form->isVisible());
}

// Changing the byte at offset 1000 makes the body differ from what the published signature covers.
// The window stays open with the refusal in Label1, nothing is opened, and no file remains.
TEST_F(UpdateWindows, TamperedInstallerIsRefusedInTheWindow) {
    QByteArray tampered = Release.Installer;
    tampered[1000] = char(tampered[1000] + 1);
    standin::SetInstallerBody(*Services, "3.23", tampered);
    TNewVersionFrm* w = ShowRelease();
    In<QPushButton>(w, "btnDownload")->click();
    auto* status = In<QLabel>(w, "Label1");
    ASSERT_TRUE(WaitFor([&] { return status->text().contains("не прошёл проверку подписи"); }, 15000))
        << status->text().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(RecordingShell().Calls.empty());
    EXPECT_EQ(Downloaded(), QStringList());
    // "Отменить" still closes the window.
    In<QPushButton>(w, "btnCancel")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Form->isVisible());
}

// At 50 000 bytes a second the 400 000-byte installer would take about eight seconds, so the
// cancel lands after the first progress but well before the end. The folder must become empty, and
// a further 300 of event time makes sure no late shell call follows.
TEST_F(UpdateWindows, CancelClosesTheWindowAndOpensNothing) {
    Pace(50'000);
    TNewVersionFrm* w = ShowRelease();
    In<QPushButton>(w, "btnDownload")->click();
    auto* bar = In<QProgressBar>(w, "ProgressBar1");
    ASSERT_TRUE(WaitFor([&] { return bar->value() > 0; }));
    In<QPushButton>(w, "btnCancel")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(WaitFor([this] { return Downloaded().isEmpty(); }));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(RecordingShell().Calls.empty());
    EXPECT_TRUE(Form->isVisible());
}

// The about action opens a tool window whose title and Label1 carry the installed version 3.22a.
// Its OK button is focused and is the default. Each of the five link labels shows its caption as
// link text, and activating it adds exactly one OpenUrl call with that label's URL. lblSite and
// lblAddress both open the home page; the address label's caption is the URL itself.
TEST_F(UpdateWindows, AboutWindowShowsTheVersionAndOpensItsLinks) {
    auto* about = Find<QAction>("actAbout");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->text(), "О программе...");
    EXPECT_TRUE(about->isEnabled());
    about->trigger();
    auto* w = Form->findChild<TAboutForm*>("FormAbout");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "About Sonaris 3.22a");
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(In<QLabel>(w, "Label1")->text(), "Sonaris 3.22a");
    EXPECT_EQ(In<QLabel>(w, "Label2")->text(), "Дополнительная информация:");
    auto* ok = In<QPushButton>(w, "btnOK");
    EXPECT_EQ(w->focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());

    const std::pair<const char*, QString> links[] = {
        {"lblManual", OnlineManualUrl()}, {"lblCommunity", CommunityPageUrl()}, {"lblForum", ForumUrl()},
        {"lblSite", HomePageUrl()},       {"lblAddress", HomePageUrl()},
    };
    const QStringList captions = {"Онлайн руководство", "Группа ВКонтакте", "Форум Sonaris", "Сайт Sonaris",
                                  HomePageUrl()};
    for (int i = 0; i < 5; ++i) {
        auto* label = In<QLabel>(w, links[i].first);
        ASSERT_TRUE(label) << links[i].first;
        // Wrapping the caption in ">" and "<" checks that it is the text between tags, not merely
        // present somewhere in the label's markup.
        EXPECT_TRUE(label->text().contains(">" + captions[i] + "<")) << label->text().toStdString();
        emit label->linkActivated(links[i].second);
        // Call counts grow by one per label because nothing clears the list inside the loop.
        ASSERT_EQ(RecordingShell().Calls.size(), size_t(i + 1));
        EXPECT_EQ(RecordingShell().Calls.back().Kind, "OpenUrl");
        EXPECT_EQ(RecordingShell().Calls.back().Target, links[i].second);
    }
    // The community link is built from the hkVKSite root that ServiceHosts gives.
    EXPECT_TRUE(CommunityPageUrl().startsWith(ServiceHosts().Root(hkVKSite) + "/"));
    ok->click();
    EXPECT_FALSE(w->isVisible());
}

} // namespace
} // namespace sonaris::test
