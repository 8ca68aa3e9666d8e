/*
 * Builds the main window and runs its shutdown. The constructor starts reading the download queue
 * on a worker, builds the widgets, creates the site client and binds its callbacks, then turns on
 * queue autosave and the 250 ms timer. Closing runs FormCloseQuery, which stops workers and the
 * player, ends active jobs, saves the queue and drops the client, then FormClose, which saves
 * search history and layout; the destructor runs only the first when no close happened. FClosed
 * makes each path run once.
 */
#include "ui/main/MainForm.h"

#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/WorkerThread.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"
#include "downloads/ListLoader.h"
#include "downloads/Scheduler.h"
#include "ui/WidgetDialogs.h"
#include "ui/auth/AuthForm.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/controls/WidgetLook.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/main/SearchHistory.h"
#include "ui/media/FriendsForm.h"
#include "ui/media/SSForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/player/Cadenzor.h"
#include "ui/update/AboutForm.h"
#include "video/VKVideoThread.h"
#include "vk/VKApi.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace sonaris {

// The load starts before any widget exists, so its callback can arrive during construction, and
// before or after the autosave path is set below.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    // The queue is read on a worker while the window is built; the tasks
    // join the list from the event loop, so a long queue holds nothing back.
    LoadDownloadListInBackground(DownloadListPath(), [this](TListLoad result) {
        // A list that could not be read (no access) is never saved over: its tasks would be lost.
        if (result == TListLoad::Unreadable) {
            FListUnreadable = true;
            DownloadQueue().SetAutoSavePath(QString());
        }
        if (FDownloadFrame) // not yet when a dialog of the building ran the event loop
            FDownloadFrame->ShowStartAllState(AppOptions().DownloadsRunning);
    });
    setObjectName("Form1");
    setWindowTitle("Sonaris 3.22a");
    setWindowIcon(AppIcon());
    setMinimumWidth(640);
    resize(800, 600);
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);
    SetBackground(this, QColor(233, 243, 253));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 0);
    BuildSearchStrip();
    BuildResultTabs();
    BuildDownloadArea();
    SetSearchButtonMode(smMusic);
    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(ResultPanel);
    Splitter1->addWidget(DLPanel);
    Splitter1->setStretchFactor(1, 1);
    // Only a visible panel's height is kept, so hiding the panel never records a zero height.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (ResultPanel->isVisible())
            FResultPanelHeight = ResultPanel->height();
    });
    column->addWidget(SearchPanel);
    column->addWidget(Splitter1, 1);
    setCentralWidget(central);
    BuildMenus();
    BuildTray();
    BuildPlayer();
    ConnectInfoHub();

    // The clipboard is watched for links a plugin can fetch and video pages.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { CheckClipboardLink(); });

    const TOptions& options = AppOptions();
    // The tray icon needs both the option and a system tray on this platform.
    TrayIcon1->setVisible(options.IconInTray && QSystemTrayIcon::isSystemTrayAvailable());
    FDownloadFrame->ShowToolbarButtons();
    ResultPanel->setVisible(options.ShowResultPanel);
    ResultPanel->setCurrentIndex(0);

    FVClient = std::make_unique<TVKApi>();
    // BindClient dereferences FVClient, so the client is created first.
    BindClient();
    ConnectVideo();
    RegisterWindows();
    FAboutForm = new TAboutForm(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // A failed automatic save of the queue is told, not asked: it is tried again.
    DownloadQueue().OnSaveError = [this](const QString& message) { SetStatusText(message); };
    // When the load callback came first and found the list unreadable, autosave stays off; if it
    // comes later it clears the path set here.
    if (!FListUnreadable)
        DownloadQueue().SetAutoSavePath(DownloadListPath());
    FDownloadFrame->ShowStartAllState(AppOptions().DownloadsRunning);
    FitToScreen();
    FDownloadFrame->ShowThreadCount();
    SearchText->addItems(LoadSearchHistory(options.DataPath + "SearchHistory.lst"));
    // Index -1 leaves the search box empty instead of showing the first history entry.
    SearchText->setCurrentIndex(-1);
    LoadWindowLayout();
    // The timer starts last, after the layout is applied.
    Timer1->start();
}

TForm1::~TForm1() {
    // Destroyed without a close (the process is ending): stop the workers and
    // keep the queue, but leave layout and history as they were.
    if (!FClosed)
        FormCloseQuery();
}

void TForm1::BuildDownloadArea() {
    DLPanel = new QWidget(this);
    DLPanel->setObjectName("DLPanel");
    DLPanel->setMinimumHeight(197);
    auto* layout = new QVBoxLayout(DLPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FDownloadFrame = new TDownloadListFrame(DLPanel);
    FDownloadFrame->setObjectName("DownloadListFrame");
    layout->addWidget(FDownloadFrame, 1);
    pbSearch = new QProgressBar(DLPanel);
    pbSearch->setObjectName("pbSearch");
    pbSearch->setTextVisible(false);
    // Zero height keeps the search progress bar out of sight while the client still sets its range
    // and position.
    pbSearch->setFixedHeight(0);
    layout->addWidget(pbSearch);

    statusBar()->setObjectName("StatusBar1");
    StatusLabel = new QLabel(statusBar());
    StatusLabel->setObjectName("StatusText");
    statusBar()->addWidget(StatusLabel, 1);
}

void TForm1::BindClient() {
    TVKApi& client = *FVClient;
    client.OnBeforeSearch = [this] { VClientBeforeSearch(); };
    client.OnAfterSearch = [this] { VClientAfterSearch(); };
    client.OnBitrateBefore = [this](TVKAudio* t) { VClientBitrateBefore(t); };
    client.OnBitrateGet = [this](TVKAudio* t) { VClientBitrateGet(t); };
    client.OnBitrateAfter = [this](TVKAudio* t) { VClientBitrateAfter(t); };
    client.OnStatusText = [this](const QString& text) { SetStatusText(text); };
    client.OnProgressMaximum = [this](int maximum) { pbSearch->setMaximum(maximum); };
    client.OnProgressPosition = [this](int position) { pbSearch->setValue(position); };
    // The model takes over the client's list events; FormCloseQuery unbinds it before the client
    // is freed.
    FAudioModel->Bind(client);
}

void TForm1::RegisterWindows() {
    RegisterForm("FormSelectFriend", [this](QWidget* parent, QVariantMap& data) {
        return TFormSelectFriend::ShowModalForm(parent, data, *FVClient);
    });
    RegisterForm("FormSS", [this](QWidget* parent, QVariantMap&) {
        return TFormSS::ShowModalForm(parent, [this](const QString& address) { RunMediaSearch(address); });
    });
    // Runs after the options window: tray, thread count, toolbar buttons and proxy are reapplied
    // from the new options.
    SetOptionsFollowUp([this] {
        TrayIcon1->setVisible(AppOptions().IconInTray && QSystemTrayIcon::isSystemTrayAvailable());
        FDownloadFrame->ShowThreadCount();
        FDownloadFrame->ShowToolbarButtons();
        FVClient->ApplyProxySettings();
    });
}

QString TForm1::StatusText() const {
    return StatusLabel->text();
}

void TForm1::SetStatusText(const QString& text) {
    StatusLabel->setText(text);
}

// Shrinks the window to the screen's free area, then centres it: an 800x600 window on a 1366x728
// area at (0, 0) moves to (283, 64).
void TForm1::FitToScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize size = this->size();
    if (area.height() < size.height())
        size.setHeight(area.height());
    if (area.width() < size.width())
        size.setWidth(area.width());
    resize(size);
    move(area.left() + int(std::lround((area.width() - size.width()) / 2.0)),
         area.top() + int(std::lround((area.height() - size.height()) / 2.0)));
}

void TForm1::Timer1Timer() {
    AnimateTray();
    // Downloads advance only while the option says they run; the tray animates either way.
    if (AppOptions().DownloadsRunning)
        FDownloadFrame->Tick();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Both steps run only on the first close; the event is always accepted, so closing is never
    // refused.
    if (!FClosed) {
        FormCloseQuery();
        FormClose();
    }
    event->accept();
}

void TForm1::FormCloseQuery() {
    // Set first so a later closeEvent or the destructor does not repeat the shutdown.
    FClosed = true;
    Timer1->stop();
    StopUpdateWork();
    if (TWorkerThread* search = RunningVideoSearch())
        search->Terminate();
    if (FQuickProbe)
        FQuickProbe->Terminate();
    FTrayAnimation->stop();
    // The player goes before the downloads stop: its stream reads their files.
    if (Cadenzor) {
        Cadenzor->close();
        delete Cadenzor;
        Cadenzor = nullptr;
    }
    // Pending events are handled before the active jobs are ended, then the background queue load
    // is finished so its tasks are in the list that is saved.
    QCoreApplication::processEvents();
    EndActiveJobs(500);
    FinishDownloadListLoading();
    QString error;
    // An unreadable list is not saved over; a failed save is reported in a message box.
    if (!FListUnreadable && !SaveDownloadList(DownloadListPath(), &error))
        Dialogs().MessageBox(error, windowTitle(), TMsgIcon::Error, mbOK);
    DownloadQueue().SetAutoSavePath(QString());
    DownloadQueue().OnSaveError = nullptr;
    // The registered forms capture this window and the client, so they are cleared, and the model
    // unbinds before the client is freed.
    if (FVClient) {
        for (const char* form : {"FormSelectFriend", "FormSS"})
            RegisterForm(form, {});
        FAudioModel->Unbind();
        FVClient.reset();
    }
    // The probes of the tracks just freed end between two requests.
    WaitForWorkerThreads();
}

void TForm1::FormClose() {
    QStringList history;
    for (int i = 0; i < SearchText->count(); ++i)
        history << SearchText->itemText(i);
    // History keeps the combo box's order; a failed save is only logged.
    if (!SaveSearchHistory(AppOptions().DataPath + "SearchHistory.lst", history))
        qWarning("The search history could not be saved");
    SaveWindowLayout();
    TrayIcon1->hide();
}

} // namespace sonaris
