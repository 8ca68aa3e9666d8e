/*
 * Builds the main window's menu bar, the search-mode popup and the tray icon, and handles
 * minimizing to the tray, the help and site links, clipboard links and the media commands. Each
 * mode entry is kept in FModeActions and is enabled only while FModeSearchers holds a searcher for
 * its mode. ConnectSearchMode fills that table later and re-runs the check. A timer cycles the
 * tray icon's frames, and AnimateTray starts or stops it as ActiveJobCount moves between zero and
 * nonzero. Minimizing is deferred through a zero timer, and the window hides into the tray only
 * when MinToTray allows it. The media commands put an address into the search box and run the
 * usual search.
 */
#include "ui/main/MainForm.h"

#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/ResourcePath.h"
#include "core/Shell.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "plugins/PluginHost.h"
#include "ui/WidgetDialogs.h"
#include "ui/controls/Pictures.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/info/InfoForm.h"
#include "ui/main/SiteLinks.h"
#include "ui/media/MediaCommands.h"
#include "ui/media/SSForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/popup/PopupForm.h"
#include "ui/update/AboutForm.h"
#include "video/VideoLinks.h"
#include "vk/VKApi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace sonaris {
namespace {

// Gives the action an object name for lookup and sets a shortcut only when one is passed. The menu
// is the connection's context, so the handler goes away when the menu does.
QAction* AddAction(QMenu* menu, const QString& name, const QString& caption, std::function<void()> run,
                   const QKeySequence& shortcut = {}) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

} // namespace

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("ActionMainMenuBar1");

    QMenu* file = bar->addMenu("Файл");
    file->setObjectName("mnuFile");
    AddAction(file, "actSearchHistoryClear", "Очистить историю поиска",
              [this] { actSearchHistoryClearExecute(); });
    AddAction(file, "actSearchResultClear", "Очистить результаты поиска",
              [this] { actSearchResultClearExecute(); });
    auto* options = AddAction(file, "actOptions", "Настройки", [] { ShowOptionsWindow(); });
    // The settings entry is enabled only if a form registered as "OptionsFrm" exists when the
    // menus are built. It is not checked again later.
    options->setEnabled(bool(RegisteredForm("OptionsFrm")));
    AddAction(file, "actExit", "Выход", [this] { actExitExecute(); });

    QMenu* downloads = bar->addMenu("Закачка");
    downloads->setObjectName("mnuDownload");
    FDownloadFrame->FillDownloadMenu(downloads);

    QMenu* media = bar->addMenu("Медиа");
    media->setObjectName("mnuMedia");
    QMenu* vk = media->addMenu("ВКонтакте");
    vk->setObjectName("mnuVKontakte");
    AddAction(vk, "actMyAudio", "Мои аудиозаписи", [this] { actMyAudioExecute(); });
    AddAction(vk, "actFriendsAudio", "Аудиозаписи друзей", [this] { actFriendsAudioExecute(); });
    AddAction(vk, "actAudioById", "Аудиозаписи по &ID", [this] { actAudioByIdExecute(); });
    AddAction(vk, "actMyVideo", "Мои видеозаписи", [this] { actMyVideoExecute(); });
    AddAction(vk, "actFriendsVideo", "Видеозаписи друзей", [this] { actFriendsVideoExecute(); });
    AddAction(vk, "actVideoById", "Видеозаписи по I&D", [this] { actVideoByIdExecute(); });
    media->addSeparator();
    AddAction(media, "actArtistInfo", "Информация об исполнителе", [] { InfoHub().SpeedButton1Click(); });
    AddAction(media, "actSimilarTracks", "Информация о похожих треках",
              [] { InfoHub().SpeedButton2Click(); });

    QMenu* view = bar->addMenu("Вид");
    view->setObjectName("mnuView");
    // The entry is checkable. Its check state is refreshed now and again each time the View menu
    // is about to show.
    actShowResultPanel = AddAction(view, "actShowResultPanel", "Не скрывать результаты поиска",
                                   [this] { actShowResultPanelExecute(); });
    actShowResultPanel->setCheckable(true);
    view->addActions(FDownloadFrame->ViewMenuActions());
    connect(view, &QMenu::aboutToShow, this, [this] { actShowResultPanelUpdate(); });
    actShowResultPanelUpdate();

    QMenu* help = bar->addMenu("Справка");
    help->setObjectName("mnuHelp");
    AddAction(help, "actHelp", "Содержание", [this] { actHelpExecute(); });
    AddAction(help, "actQuestion", "Связь с поддержкой", [this] { actQuestionExecute(); });
    AddAction(help, "actHomepage", "Домашняя страница", [this] { actHomepageExecute(); });
    help->addSeparator();
    actAbout = AddAction(help, "actAbout", "О программе...", [this] { actAboutExecute(); });

    // The search modes: 0, 6, separator, 1 to 5, separator, 7.
    struct TModeEntry {
        int Mode;
        const char* Caption;
        int Image;
    };
    // Rows whose Mode is -1 become separators. Image is an index into ModeImages.
    const TModeEntry entries[] = {
        {smMusic, "Поиск музыки ВКонтакте", 5},
        {smMultiSearch, "Мультипоиск музыки ВКонтакте", 5},
        {-1, nullptr, 0},
        {smVideoVk, "Поиск видео ВКонтакте", 2},
        {smYouTube, "Поиск видео на YouTube", 0},
        {smRuTube, "Поиск видео на RuTube", 1},
        {smRedTube, "Поиск видео на RedTube", 3},
        {smMailRu, "Поиск видео на Mail.Ru", 4},
        {-1, nullptr, 0},
        {smCartoons, "Каталог мультфильмов", 6},
    };
    for (const TModeEntry& e : entries) {
        if (e.Mode < 0) {
            SearchBtnPopup->addSeparator();
            continue;
        }
        QAction* action = SearchBtnPopup->addAction(QIcon(ModeImages().Image(e.Image)), e.Caption);
        action->setObjectName(QString("mode%1").arg(e.Mode));
        // The mode is copied into a local so each lambda captures its own value.
        const int mode = e.Mode;
        connect(action, &QAction::triggered, this, [this, mode] {
            // The cartoon mode goes through N8Click. Every other mode goes through
            // youtuberu1Click.
            if (mode == smCartoons)
                N8Click();
            else
                youtuberu1Click(mode);
        });
        FModeActions[mode] = action;
    }
    // Only music gets a searcher here. Any other mode stays disabled until a searcher is set for
    // it, as ConnectSearchMode does.
    FModeSearchers[smMusic] = [this](const QString& q) { FVClient->StartAudioSearch(q, true); };
    UpdateModeEntries();
}

// Modes outside 0 to kSearchModeCount-1 are ignored. An empty searcher disables that mode's entry
// again.
void TForm1::ConnectSearchMode(int mode, TModeSearcher searcher) {
    if (mode < 0 || mode >= kSearchModeCount)
        return;
    FModeSearchers[mode] = std::move(searcher);
    UpdateModeEntries();
}

// An entry is enabled exactly when its mode has a non-empty searcher. Modes without an action are
// skipped.
void TForm1::UpdateModeEntries() {
    for (int mode = 0; mode < kSearchModeCount; ++mode)
        if (FModeActions[mode])
            FModeActions[mode]->setEnabled(bool(FModeSearchers[mode]));
}

void TForm1::BuildTray() {
    TrayIcon1 = new QSystemTrayIcon(TrayIdleIcon(), this);
    TrayIcon1->setObjectName("TrayIcon1");
    TrayIcon1->setToolTip("Sonaris 3.22a");
    TrayPopup = new QMenu(this);
    TrayPopup->setObjectName("TrayPopup");
    AddAction(TrayPopup, "N12", "Развернуть", [this] { N12Click(); });
    AddAction(TrayPopup, "N13", "Выход", [this] { N13Click(); });
    TrayIcon1->setContextMenu(TrayPopup);
    // A single click or a double click both restore the window. The context click shows TrayPopup
    // instead.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            TrayIcon1Click();
    });
    // A 50 ms interval gives 20 frame changes a second. The frame wraps, so with 8 frames, frame 7
    // is followed by (7+1)%8 = 0.
    FTrayAnimation = new QTimer(this);
    FTrayAnimation->setInterval(50);
    connect(FTrayAnimation, &QTimer::timeout, this, [this] {
        FTrayFrame = (FTrayFrame + 1) % TrayFrameCount();
        TrayIcon1->setIcon(TrayFrame(FTrayFrame));
    });
}

// It acts only when the busy state changes, so repeated calls neither restart the timer nor reset
// the frame. On stopping, the idle icon replaces whatever frame was last shown.
void TForm1::AnimateTray() {
    const bool animating = ActiveJobCount.load() != 0;
    if (animating == FTrayAnimating)
        return;
    FTrayAnimating = animating;
    if (animating) {
        FTrayAnimation->start();
    } else {
        FTrayAnimation->stop();
        TrayIcon1->setIcon(TrayIdleIcon());
    }
}

void TForm1::changeEvent(QEvent* event) {
    // The base handler runs first. Only window state changes go further.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Hiding is queued until after the state change has been handled. ApplicationMinimize checks
    // isMinimized again because the window may have been restored in between.
    if (isMinimized())
        QTimer::singleShot(0, this, [this] { ApplicationMinimize(); });
    else if (change->oldState() & Qt::WindowMinimized)
        ApplicationMaximize();
}

void TForm1::ApplicationMinimize() {
    // Without a tray there would be no way back to a hidden window.
    if (!AppOptions().MinToTray || !QSystemTrayIcon::isSystemTrayAvailable() || !isMinimized())
        return;
    TrayIcon1->show();
    hide();
}

// The window is shown again only under MinToTray. The icon stays in the tray only when IconInTray
// is set and a tray exists.
void TForm1::ApplicationMaximize() {
    if (!AppOptions().MinToTray)
        return;
    show();
    raise();
    TrayIcon1->setVisible(AppOptions().IconInTray && QSystemTrayIcon::isSystemTrayAvailable());
}

void TForm1::TrayIcon1Click() {
    BringToFront();
    TrayIcon1->setVisible(AppOptions().IconInTray && QSystemTrayIcon::isSystemTrayAvailable());
}

void TForm1::BringToFront() {
    show();
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TForm1::N12Click() {
    TrayIcon1Click();
}

void TForm1::N13Click() {
    close();
}

void TForm1::actExitExecute() {
    close();
}

void TForm1::actHelpExecute() {
    Shell().OpenFile(ResourcePath("Help/index.html"));
}

void TForm1::actQuestionExecute() {
    Shell().OpenUrl(SupportPageUrl());
}

void TForm1::actHomepageExecute() {
    OpenUrl(HomePageUrl());
}

void TForm1::actAboutExecute() {
    FAboutForm->ShowForm();
}

void TForm1::CheckClipboardLink() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (text.startsWith("http://") && (FindPlugin(text) >= 0 || IsVideoPageLink(text)))
        ShowLinkPopup(text, 7000);
}

// ---- media commands ----

void TForm1::RunMediaSearch(const QString& address) {
    // An empty address starts no search.
    if (address.isEmpty())
        return;
    // The address goes into the search box first, because SearchButtonClick runs the search from
    // there.
    SearchText->setCurrentText(address);
    SearchButtonClick();
}

void TForm1::actMyAudioExecute() {
    RunMediaSearch(TVKApi::OwnAudioAddress());
}

void TForm1::actFriendsAudioExecute() {
    RunMediaSearch(AskFriendListAddress(false));
}

void TForm1::actAudioByIdExecute() {
    RunMediaSearch(AskIdListAddress(false));
}

void TForm1::actMyVideoExecute() {
    RunMediaSearch(TVKApi::OwnVideoAddress());
}

void TForm1::actFriendsVideoExecute() {
    RunMediaSearch(AskFriendListAddress(true));
}

void TForm1::actVideoByIdExecute() {
    RunMediaSearch(AskIdListAddress(true));
}

void TForm1::AdvGlowButton6Click() {
    // The modal receives an empty data map.
    QVariantMap data;
    Dialogs().ShowModal("FormSS", data);
}

} // namespace sonaris
