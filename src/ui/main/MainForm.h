#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QWidget;

namespace sonaris {

class TVKApi;
class TVKAudio;
class TVirtualButtonTree;
class TAudioTreeModel;
class TDownloadListFrame;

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

// The main window: search strip, result tabs, download area, menus, tray and
// the quarter-second timer. Control names are the Qt object names.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the creation steps (FormCreate).
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TVKApi* VClient() const { return FVClient.get(); }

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

    // Help menu.
    void actHelpExecute();
    void actQuestionExecute();
    void actHomepageExecute();
    void actAboutExecute();

    // Search dispatch.
    int SearchMode() const { return FSearchMode; }
    void youtuberu1Click(int mode);
    void N8Click();
    void SearchButtonClick();
    void AdvGlowButton2Click();
    void VClientBeforeSearch();
    void VClientAfterSearch();
    void VClientBitrateBefore(TVKAudio* track);
    void VClientBitrateGet(TVKAudio* track, int fileIndex);
    void VClientBitrateAfter(TVKAudio* track);
    void SetResultsVisible(bool hide, bool recycleBin);
    void AdvGlowButton8Click();
    void actShowResultPanelExecute();
    void actSearchResultClearExecute();
    void actSearchHistoryClearExecute();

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
    void SpeedButton8Click();
    void AdditionalTrackSearch();

    // The text of the status line.
    QString StatusText() const;
    void SetStatusText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildSearchStrip();
    void BuildResultTabs();
    void BuildDownloadArea();
    void BuildTray();
    void BindClient();
    void FitToScreen();
    void SetSearchButtonMode(int mode);
    void AddToHistory(const QString& query);
    void SearchPastedAddress(QString q);
    void SearchPastedSearchPage(const QString& q);
    void StartPlainSearch(const QString& q);
    void SortByHeader(TVirtualButtonTree* tree, int column);
    void RepaintTrack(TVKAudio* track);

    std::unique_ptr<TVKApi> FVClient;
    int FSearchMode = smMusic;
    bool FResultsShown = false;
    bool FTrayAnimating = false;
    bool FClosing = false;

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
    TVirtualButtonTree* AudioTree = nullptr;
    TAudioTreeModel* FAudioModel = nullptr;
    QLabel* AuthorInfo = nullptr;
    QLabel* TrackInfo = nullptr;
    QPushButton* AddMusicToDownload = nullptr;
    TVirtualButtonTree* VideoTree = nullptr;
    TVirtualButtonTree* vbtPlaylist = nullptr;
    TVirtualButtonTree* VirtualStringTree1 = nullptr;

    // Download area.
    QWidget* DLPanel = nullptr;
    TDownloadListFrame* FDownloadFrame = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* pbSearch = nullptr;

    // Menus, tray, timer.
    QAction* actShowResultPanel = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* TrayPopup = nullptr;
    QTimer* Timer1 = nullptr;
    QPointer<QWidget> FAbout;
};

} // namespace sonaris
