#pragma once

#include "ui/main/WindowLayout.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QMenu;
class QProgressBar;
class QPushButton;
class QRect;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QTreeView;
class QWidget;

namespace sonaris {

class TVKApi;
class TVKAudio;
class TVirtualButtonTree;
class TAudioTreeModel;
class TCartoonTreeModel;
struct TCartoonNode;
class TDownloadListFrame;
class TAboutForm;
class TNewVersionFrm;
class TVersionCheck;
struct TVersionInfo;
class TCadenzor;
class TVideoTreeModel;
class TVideoThumbnails;
class TVKVideoThread;
struct TVideoFile;
class TWorkerThread;
class TMultiSearchPage;

// The search modes, the tag of SearchButton.
enum TSearchMode : int {
    smMusic = 0,
    smVideoVk = 1,
    smYouTube = 2,
    smRuTube = 3,
    smRedTube = 4,
    smMailRu = 5,
    smMultiSearch = 6,
    smCartoons = 7,
};
constexpr int kSearchModeCount = 8;

// A file address and a proposed file name found for a pasted page address.
struct TPastedLink {
    QString URL;
    QString FileName;
};

// The main window: search strip, result tabs, download area, menus, tray and
// the quarter-second timer. Control names are the Qt object names.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the creation steps (FormCreate).
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TVKApi* VClient() const { return FVClient.get(); }
    TDownloadListFrame* DownloadFrame() const { return FDownloadFrame; }
    TCadenzor* Player() const { return Cadenzor; }

    // Later parts of the program plug in here: the searcher of a mode (modes
    // without one have their menu entry disabled) and what a pasted site video
    // address does.
    using TModeSearcher = std::function<void(const QString& query)>;
    void ConnectSearchMode(int mode, TModeSearcher searcher);
    std::function<void(const QString& address, TPastedLink& link)> OnPastedSiteVideo;

    // Start-up and shutdown.
    void FormCloseQuery();
    void FormClose();
    void Timer1Timer();
    void CheckClipboardLink();

    // Tray and minimise rules.
    void ApplicationMinimize();
    void ApplicationMaximize();
    void TrayIcon1Click();
    void N12Click();
    void N13Click();
    void actExitExecute();
    // Brings the window up for a second start of the program.
    void BringToFront();

    // Help menu.
    void actHelpExecute();
    void actQuestionExecute();
    void actHomepageExecute();
    void actAboutExecute();

    // The version check of start-up (the program starts it once the window
    // is built) and the window offering a newer version.
    void StartVersionCheck();
    void ShowNewVersion(const TVersionInfo& info);
    TNewVersionFrm* NewVersionFrm() const { return FNewVersionFrm; }

    // Search dispatch.
    int SearchMode() const { return FSearchMode; }
    void youtuberu1Click(int mode);
    void N8Click();
    void SearchButtonClick();
    void AdvGlowButton2Click();
    void VClientBeforeSearch();
    void VClientAfterSearch();
    void VClientBitrateBefore(TVKAudio* track);
    void VClientBitrateGet(TVKAudio* track);
    void VClientBitrateAfter(TVKAudio* track);
    void SetResultsVisible(bool hide, bool recycleBin);
    void AdvGlowButton8Click();
    void actShowResultPanelExecute();
    void actShowResultPanelUpdate();
    void actSearchResultClearExecute();
    void actSearchHistoryClearExecute();
    // The multi-search page with these lines and playlist name, in front.
    void ShowInMultiSearch(const QStringList& lines, const QString& name);

    // Media menu and "Медиа ВКонтакте".
    void RunMediaSearch(const QString& address);
    void actMyAudioExecute();
    void actFriendsAudioExecute();
    void actAudioByIdExecute();
    void actMyVideoExecute();
    void actFriendsVideoExecute();
    void actVideoByIdExecute();
    void AdvGlowButton6Click();

    // Music list.
    void AudioTreeClick();
    void AudioTreeDblClick();
    void ListHeaderClick(TVirtualButtonTree* list, int column);
    void AudioTreeButtonInfo(const QModelIndex& node, int column, QRect& rect, bool& hasButton,
                             int& imageIndex);
    void AudioTreeButtonClick(const QModelIndex& node, int column);
    void SpeedButton8Click();
    void AdditionalTrackSearch();
    // "Прослушать трек" and "Быстрое прослушивание трека".
    void ListenToTrack();
    void QuickListen();

    // Video list.
    void VideoTreeFocusChanged();
    void VideoTreeButtonInfo(const QModelIndex& node, int column, QRect& rect, bool& hasButton,
                             int& imageIndex);
    // "Скачать выбранное видео", the list's double click and its download buttons.
    void SpeedButton3Click();
    // "Просмотр в браузере".
    void SpeedButton13Click();
    // Frees every video result and its row.
    void ClearVideoResults();
    TVKVideoThread* RunningVideoSearch() const;
    // Cartoon catalogue: a row without children opens its catalogue on a
    // worker; the focused row's description and picture are shown beside.
    void VirtualStringTree1DblClick(const QModelIndex& node);
    void VirtualStringTree1FocusChanged(const QModelIndex& node);
    void btnMultSearchChange(const QString& text);
    TCartoonTreeModel* CartoonModel() const { return FCartoonModel; }

    // The text of the status line.
    QString StatusText() const;
    void SetStatusText(const QString& text);

    // Layout between runs, under the window's class name.
    void SaveWindowLayout();
    void LoadWindowLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildSearchStrip();
    void BuildResultTabs();
    QWidget* BuildMusicPage();
    QWidget* BuildVideoPage();
    QWidget* BuildCataloguePage();
    void ConnectCatalogue();
    QWidget* BuildMultiSearchPage();
    void BuildDownloadArea();
    void BuildTray();
    void BuildPlayer();
    // The music-information entries, labels and button, and what the hub asks of this window.
    void ConnectInfoHub();
    void BindClient();
    // The video searches, the video list's handlers and the pasted video addresses.
    void ConnectVideo();
    void StartVideoSiteSearch(int mode, const QString& q);
    void ShowNewVideos();
    void OnPastedVideo(const QString& address, TPastedLink& link);
    void RegisterWindows();
    void FitToScreen();
    void SetSearchButtonMode(int mode);
    void UpdateModeEntries();
    void SearchPastedAddress(const QString& q);
    void SearchPastedSearchPage(const QString& q);
    void StartPlainSearch(const QString& q);
    void RepaintTrack(TVKAudio* track);
    void ShowResultPanelHeight();
    void AnimateTray();
    void ApplyPendingColumns(QTreeView* list);
    QList<QTreeView*> LayoutLists() const;
    void StopUpdateWork();

    std::unique_ptr<TVKApi> FVClient;
    int FSearchMode = smMusic;
    bool FResultsShown = false;
    bool FSearchStopped = false; // "Прервать поиск" was pressed since the search began
    bool FTrayAnimating = false;
    int FTrayFrame = 0;
    bool FClosed = false;
    bool FListUnreadable = false; // the list file is left as it is
    int FResultPanelHeight = kMinResultPanelHeight;
    // Saved column widths waiting for their list to have its real width.
    QMap<QString, QMap<int, TWindowLayout::TColumn>> FPendingColumns;
    std::array<TModeSearcher, kSearchModeCount> FModeSearchers;
    std::array<QAction*, kSearchModeCount> FModeActions{};

    // Search strip.
    QWidget* SearchPanel = nullptr;
    QToolButton* AdvGlowButton8 = nullptr;
    QComboBox* SearchText = nullptr;
    QToolButton* SearchButton = nullptr;
    QMenu* SearchBtnPopup = nullptr;
    QPushButton* StopButton = nullptr;
    QToolButton* btnRecycleBin = nullptr;
    QPushButton* AdvGlowButton6 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;

    // Result tabs.
    QSplitter* Splitter1 = nullptr;
    QStackedWidget* ResultPanel = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet6 = nullptr;
    TVirtualButtonTree* AudioTree = nullptr;
    TAudioTreeModel* FAudioModel = nullptr;
    QLabel* AuthorInfo = nullptr;
    QLabel* TrackInfo = nullptr;
    QToolButton* AdvGlowButton9 = nullptr;
    QPushButton* AddMusicToDownload = nullptr;
    QMenu* pmAudioTree = nullptr;
    TVirtualButtonTree* VideoTree = nullptr;
    TVideoTreeModel* FVideoModel = nullptr;
    TVideoThumbnails* FThumbnails = nullptr;
    QLabel* Image321 = nullptr;
    QPushButton* btnOpenInBrowser = nullptr;
    QPushButton* btnAddVideoToDownload = nullptr;
    QPointer<QObject> FRunningVideoSearch; // the running TVKVideoThread
    TVirtualButtonTree* vbtPlaylist = nullptr;
    TMultiSearchPage* FMultiSearchPage = nullptr;
    TVirtualButtonTree* VirtualStringTree1 = nullptr;
    TCartoonTreeModel* FCartoonModel = nullptr;
    QLineEdit* btnMultSearch = nullptr;
    QTextBrowser* AdultMultInfo = nullptr;
    QLabel* Image2 = nullptr;
    QList<const TCartoonNode*> FOpeningRows; // catalogue rows being opened

    // Download area.
    QWidget* DLPanel = nullptr;
    TDownloadListFrame* FDownloadFrame = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* pbSearch = nullptr;

    // The player window, for the whole run.
    TCadenzor* Cadenzor = nullptr;
    // The bitrate probe of the latest quick pre-listen while it runs.
    QPointer<TWorkerThread> FQuickProbe;

    // Menus, tray, timers.
    QAction* actShowResultPanel = nullptr;
    QAction* actAbout = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* TrayPopup = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* FTrayAnimation = nullptr;

    // About and updates.
    TAboutForm* FAboutForm = nullptr;
    TNewVersionFrm* FNewVersionFrm = nullptr;
    QPointer<TVersionCheck> FVersionCheck;
};

} // namespace sonaris
