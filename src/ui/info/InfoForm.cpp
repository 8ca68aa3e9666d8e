/*
 * The music-information hub, a single top-level window. A tree on the left has four fixed
 * branches, and a container on the right shows one child window at a time. Every request is keyed
 * by a title: Reuse shows an existing window with that title, and AddWindow embeds a new one and
 * adds a node that follows its title. Album, similar-track and lyrics requests run through
 * RunInfoJob between BeginFetch and EndFetch, which blocks a second fetch of the same key. Track
 * lists that are bound through BindTrackList send their clicks back through RunTrackAction.
 */
#include "ui/info/InfoForm.h"

#include "core/Dialogs.h"
#include "info/ImageCache.h"
#include "info/LastFmClient.h"
#include "info/Lyrics.h"
#include "ui/info/AuthorForm.h"
#include "ui/info/DiscInfoForm.h"
#include "ui/info/InfoJob.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/LyricForm.h"
#include "ui/info/SimilarTrackForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sonaris {
namespace {

// The order matters because a TInfoBranch value is used directly as a top-level row index.
const char* const kBranches[] = {"Исполнители", "Альбомы", "Похожие треки", "Текст треков"};

const QString kArtistPrompt = QStringLiteral("Пожалуйста, введите имя исполнителя или группы");
const QString kTitlePrompt = QStringLiteral("Пожалуйста, введите название трека");

// Child nodes hold their window in UserRole. Branch nodes hold none and yield null.
QWidget* WindowOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).value<QWidget*>() : nullptr;
}

// The album job's result: the cover's cached file path, or empty when the album has no cover
// image.
struct TAlbumFetched {
    QString Cover;
};

// Ok is what FetchSimilarTracks returned. Lines may be empty.
struct TSimilarFetched {
    QStringList Lines;
    bool Ok = false;
};

} // namespace

TInfoFrm::TInfoFrm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("InfoFrm"));
    setWindowTitle(QStringLiteral("Музыкальная информация"));
    resize(900, 640);

    auto* left = new QWidget;
    left->setMinimumWidth(100);
    left->setMaximumWidth(500);
    auto* tools = new QWidget(left);
    tools->setFixedHeight(26);
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    // Each entry names the member to fill, its object name, its tooltip and the action whose image
    // it shows.
    const struct {
        QToolButton** Button;
        const char* Name;
        const char* Hint;
        TInfoAction Icon;
    } buttons[] = {{&SpeedButton1, "SpeedButton1", "Информация о исполнителе", iaArtist},
                   {&SpeedButton2, "SpeedButton2", "Получение похожих треков", iaSimilar},
                   {&SpeedButton3, "SpeedButton3", "Получение текста трека", iaLyrics}};
    for (const auto& b : buttons) {
        *b.Button = new QToolButton(tools);
        (*b.Button)->setObjectName(QString::fromLatin1(b.Name));
        (*b.Button)->setToolTip(QString::fromUtf8(b.Hint));
        (*b.Button)->setIcon(QIcon(InfoActionImages().Image(b.Icon)));
        (*b.Button)->setAutoRaise(true);
        toolLayout->addWidget(*b.Button);
    }
    toolLayout->addStretch();
    VirtualStringTree1 = new QTreeWidget(left);
    VirtualStringTree1->setObjectName(QStringLiteral("VirtualStringTree1"));
    VirtualStringTree1->header()->hide();
    // Branches are added in kBranches order and expanded up front.
    for (const char* caption : kBranches)
        VirtualStringTree1->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(caption)}));
    VirtualStringTree1->expandAll();
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(tools);
    leftLayout->addWidget(VirtualStringTree1, 1);

    ContainerPanel = new QWidget;
    ContainerPanel->setObjectName(QStringLiteral("ContainerPanel"));
    auto* container = new QVBoxLayout(ContainerPanel);
    container->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(ContainerPanel);
    splitter->setStretchFactor(1, 1);
    // The starting sizes add up to the 900-px width set above.
    splitter->setSizes({154, 746});
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLabel);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // Selecting a branch node finds no window and changes nothing.
    connect(VirtualStringTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (QWidget* window = WindowOf(item))
            MakeCurrent(window);
    });
}

// Returns the windows under one branch in node order.
QList<QWidget*> TInfoFrm::Windows(TInfoBranch branch) const {
    QList<QWidget*> windows;
    const QTreeWidgetItem* node = VirtualStringTree1->topLevelItem(branch);
    for (int i = 0; i < node->childCount(); ++i)
        windows << WindowOf(node->child(i));
    return windows;
}

// Every lookup calls this, so the hub comes to the front even when a window is reused.
void TInfoFrm::Present() {
    show();
    raise();
    activateWindow();
}

// Only one child window is visible. The previous one is hidden unless it is the one being shown.
void TInfoFrm::MakeCurrent(QWidget* window) {
    if (FCurrent && FCurrent != window)
        FCurrent->hide();
    FCurrent = window;
    window->show();
}

// Matches against each window's current title, which may have changed since the window was added.
bool TInfoFrm::Reuse(TInfoBranch branch, const QString& key) {
    Present();
    for (QWidget* window : Windows(branch))
        if (window->windowTitle() == key) {
            MakeCurrent(window);
            return true;
        }
    return false;
}

// Clearing the window flags embeds the window in the container instead of leaving it a separate
// top-level window.
void TInfoFrm::AddWindow(TInfoBranch branch, QWidget* window) {
    window->setWindowFlags(Qt::Widget);
    ContainerPanel->layout()->addWidget(window);
    MakeCurrent(window);
    auto* node = new QTreeWidgetItem({window->windowTitle()});
    node->setData(0, Qt::UserRole, QVariant::fromValue(window));
    VirtualStringTree1->topLevelItem(branch)->addChild(node);
    // The node's text follows later title changes, such as the artist window taking the service's
    // spelling.
    connect(window, &QWidget::windowTitleChanged, this,
            [node](const QString& title) { node->setText(0, title); });
    // Signals are blocked so that selecting the node does not run MakeCurrent a second time
    // through currentItemChanged.
    QSignalBlocker quiet(VirtualStringTree1);
    VirtualStringTree1->setCurrentItem(node);
}

// Returns false when the same key is already being fetched, so repeated clicks start one job only.
// Callers prefix keys by kind to keep the sets apart.
bool TInfoFrm::BeginFetch(const QString& key, const QString& text) {
    if (FPending.contains(key))
        return false;
    FPending.insert(key);
    StatusLabel->setText(text);
    return true;
}

void TInfoFrm::EndFetch(const QString& key) {
    FPending.remove(key);
    // With other fetches still running, the label keeps the most recent text until the last one
    // ends.
    if (FPending.isEmpty())
        StatusLabel->clear();
}

// No fetch tracking is used here, because the artist window runs its own lookup after it is added.
void TInfoFrm::ShowArtist(const QString& artist) {
    if (Reuse(ibArtists, artist))
        return;
    auto* window = new TForm5(this);
    // The title is set before AddWindow so that the new node and any later Reuse match the
    // requested name.
    window->setWindowTitle(artist);
    AddWindow(ibArtists, window);
    window->StartLookup(artist, TFMSettings::FromOptions());
}

// The key is CaptionOf, for example "A [B]", so the request and the TDiscInfo window share the
// same title.
void TInfoFrm::ShowAlbum(const TFMAlbumPtr& album) {
    const TFMAlbum copy = CopyOfAlbum(*album);
    const QString key = TDiscInfo::CaptionOf(copy);
    if (Reuse(ibAlbums, key) ||
        !BeginFetch(QStringLiteral("album:") + key, QStringLiteral("Загрузка альбома ") + key))
        return;
    // Settings are read here and captured, so the job does not read options itself.
    const TFMSettings settings = TFMSettings::FromOptions();
    // The job sends a request only when the album has no track titles yet. It then resolves the
    // cached path of the index-2 cover image.
    RunInfoJob<TAlbumFetched>(
        this,
        [album, settings] {
            // An album keeps its tracks: a second window makes no request.
            if (CopyOfAlbum(*album).TrackTitles.isEmpty())
                FetchAlbumInfo(settings, *album);
            const QString cover = CopyOfAlbum(*album).Images.value(2);
            return TAlbumFetched{cover.isEmpty() ? QString()
                                                 : CachedImagePath(cover, kLargePicture, settings.AudioPath)};
        },
        [this, album, key](const std::optional<TAlbumFetched>& fetched, const QString& error) {
            // The pending key is released before any other step, on success and on failure.
            EndFetch(QStringLiteral("album:") + key);
            if (!fetched) {
                Dialogs().MessageBox(error, windowTitle(), TMsgIcon::Error, mbOK);
                return;
            }
            // Reuse is asked again so that a window with this key already present is shown, not
            // duplicated.
            if (!Reuse(ibAlbums, key))
                AddWindow(ibAlbums, new TDiscInfo(this, album, fetched->Cover));
        });
}

// The key is "artist - title", which is also the title the new window is matched by.
void TInfoFrm::ShowSimilarTracks(const QString& artist, const QString& title) {
    const QString key = artist + QStringLiteral(" - ") + title;
    if (Reuse(ibSimilar, key) ||
        !BeginFetch(QStringLiteral("similar:") + key, QStringLiteral("Загрузка похожих треков ") + key))
        return;
    const TFMSettings settings = TFMSettings::FromOptions();
    RunInfoJob<TSimilarFetched>(
        this,
        [settings, artist, title] {
            TSimilarFetched fetched;
            fetched.Ok = FetchSimilarTracks(settings, artist, title, fetched.Lines);
            return fetched;
        },
        [this, artist, title, key](const std::optional<TSimilarFetched>& fetched, const QString&) {
            EndFetch(QStringLiteral("similar:") + key);
            // A failed or empty lookup shows the not-found warning, and the window is still
            // opened, with no lines.
            if (!fetched || !fetched->Ok)
                Dialogs().MessageBox(kArtistNotFound, windowTitle(), TMsgIcon::Warning, mbOK);
            if (!Reuse(ibSimilar, key))
                AddWindow(ibSimilar,
                          new TSimilarTrckFrm(this, artist, title, fetched ? fetched->Lines : QStringList()));
        });
}

// Lyrics have no failure dialog. A job that returns nothing opens the window with empty text.
void TInfoFrm::ShowLyrics(const QString& artist, const QString& title) {
    const QString key = artist + QStringLiteral(" - ") + title;
    if (Reuse(ibLyrics, key) ||
        !BeginFetch(QStringLiteral("lyrics:") + key, QStringLiteral("Загрузка текста трека ") + key))
        return;
    RunInfoJob<QString>(
        this, [artist, title] { return FetchLyrics(artist, title); },
        [this, artist, title, key](const std::optional<QString>& text, const QString&) {
            EndFetch(QStringLiteral("lyrics:") + key);
            if (!Reuse(ibLyrics, key))
                AddWindow(ibLyrics, new TLyricFrm(this, artist, title, text.value_or(QString())));
        });
}

// Cancelling the prompt or entering nothing does nothing.
void TInfoFrm::SpeedButton1Click() {
    QString artist;
    if (Dialogs().InputBox(QStringLiteral("Информация о исполнителе"), kArtistPrompt, artist) &&
        !artist.isEmpty())
        ShowArtist(artist);
}

void TInfoFrm::SpeedButton2Click() {
    const QString caption = QStringLiteral("Получение похожих треков");
    QString artist, title;
    // The title prompt appears only after a non-empty artist. Cancelling either prompt stops the
    // request.
    if (Dialogs().InputBox(caption, kArtistPrompt, artist) && !artist.isEmpty() &&
        Dialogs().InputBox(caption, kTitlePrompt, title) && !title.isEmpty())
        ShowSimilarTracks(artist, title);
}

void TInfoFrm::SpeedButton3Click() {
    const QString caption = QStringLiteral("Получение текста трека");
    QString artist, title;
    if (Dialogs().InputBox(caption, kArtistPrompt, artist) && !artist.isEmpty() &&
        Dialogs().InputBox(caption, kTitlePrompt, title) && !title.isEmpty())
        ShowLyrics(artist, title);
}

// Dispatches a track-list click. Listen and search go to the optional outside callbacks, and the
// rest open hub windows. The search text is "artist - title".
void TInfoFrm::RunTrackAction(TInfoAction action, const QString& artist, const QString& title) {
    switch (action) {
    case iaArtist:
        ShowArtist(artist);
        break;
    case iaListen:
        if (OnListen)
            OnListen(artist, title);
        break;
    case iaSearch:
        if (OnSearch)
            OnSearch(artist + QStringLiteral(" - ") + title);
        break;
    case iaLyrics:
        ShowLyrics(artist, title);
        break;
    case iaSimilar:
        ShowSimilarTracks(artist, title);
        break;
    case iaNone:
        break;
    }
}

// Gives the list its listen check and its click handler. Both call back into this hub for the
// list's lifetime.
void TInfoFrm::BindTrackList(TInfoTrackList* list) {
    list->CanListen = [this] { return CanListen(); };
    list->OnAction = [this](TInfoAction action, const QString& artist, const QString& title) {
        RunTrackAction(action, artist, title);
    };
}

// The hub is created on first use without a parent and is never deleted, so every caller gets the
// same window.
TInfoFrm& InfoHub() {
    static TInfoFrm* hub = new TInfoFrm;
    return *hub;
}

} // namespace sonaris
