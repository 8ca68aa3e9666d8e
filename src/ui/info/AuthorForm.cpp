/*
 * Builds and fills the artist window. The constructor lays out four folding panels inside a scroll
 * area: about, similar artists, albums and top tracks. It binds the track list to the TInfoFrm
 * hub. StartLookup starts a TFMGetAuthor worker whose callbacks fill the panels, the status bar
 * and the pictures. FAlbums is kept in step with AlbumsList so that an album click can hand the
 * matching record to the hub. An event filter on the scroll area grows the top-tracks panel as the
 * group gets taller.
 */
#include "ui/info/AuthorForm.h"

#include "core/Dialogs.h"
#include "core/Shell.h"
#include "info/FMAddresses.h"
#include "info/LastFmClient.h"
#include "ui/info/CategoryPanel.h"
#include "ui/info/InfoForm.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/InfoTrackList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace sonaris {
namespace {

// Shared setup for the two icon lists: 64×64 icons laid out left to right, wrapping to the width,
// not movable and with no frame.
QListWidget* IconList(QWidget* parent, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(64, 64));
    list->setFlow(QListView::LeftToRight);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setCursor(Qt::PointingHandCursor);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

} // namespace

TForm5::TForm5(TInfoFrm* hub, QWidget* parent) : QWidget(parent), FHub(hub) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Информация о исполнителе"));
    // The window's own background is filled white through its palette.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The about widget is created without a parent. It is placed once it becomes CategoryPanel4's
    // content.
    auto* about = new QWidget;
    Image1 = new QLabel(about);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(126, 126);
    RichEdit1 = new QTextEdit(about);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SearchButton = new QPushButton(QStringLiteral("Поиск о группе в Яндексе"), about);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    auto* left = new QVBoxLayout;
    left->addWidget(Image1);
    left->addWidget(SearchButton);
    left->addStretch();
    auto* aboutLayout = new QHBoxLayout(about);
    aboutLayout->addLayout(left);
    aboutLayout->addWidget(RichEdit1, 1);

    ArtistsList = IconList(this, QStringLiteral("ArtistsList"));
    AlbumsList = IconList(this, QStringLiteral("AlbumsList"));
    // Each entry gives a caption, a width, the field shown and the action run on click. The last
    // entry carries an extra true flag, and the three 18-px columns are icon-only action cells.
    VirtualButtonTree1 = new TInfoTrackList({{QStringLiteral("Исполнитель"), 150, ifArtist, iaNone},
                                             {QStringLiteral("Название"), 150, ifTitle, iaListen},
                                             {QString(), 18, ifEmpty, iaSearch},
                                             {QString(), 18, ifEmpty, iaLyrics},
                                             {QString(), 18, ifEmpty, iaSimilar},
                                             {QStringLiteral("Рейтинг"), 100, ifListeners, iaNone, true}},
                                            this);
    VirtualButtonTree1->setObjectName(QStringLiteral("VirtualButtonTree1"));
    // Track-list actions such as listening, lyrics or similar tracks are routed to the hub's
    // RunTrackAction.
    FHub->BindTrackList(VirtualButtonTree1);

    // The panels scroll inside the group, so a tall panel never makes the window grow.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("CategoryPanelGroup1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    CategoryPanelGroup1 = scroll;
    auto* panels = new QWidget(scroll);
    CategoryPanel4 = new TCategoryPanel(QStringLiteral("Описание исполнителя"), about, panels);
    CategoryPanel1 = new TCategoryPanel(QStringLiteral("Похожие исполнители"), ArtistsList, panels);
    CategoryPanel2 = new TCategoryPanel(QStringLiteral("Альбомы"), AlbumsList, panels);
    CategoryPanel3 = new TCategoryPanel(QStringLiteral("Лучшие композиции"), VirtualButtonTree1, panels);
    CategoryPanel4->setObjectName(QStringLiteral("CategoryPanel4"));
    CategoryPanel1->setObjectName(QStringLiteral("CategoryPanel1"));
    CategoryPanel2->setObjectName(QStringLiteral("CategoryPanel2"));
    CategoryPanel3->setObjectName(QStringLiteral("CategoryPanel3"));
    // The similar-artists panel totals 146 px when open. For example, a caption hint of 22 px
    // leaves 124 px for the list. The panel starts collapsed.
    ArtistsList->setFixedHeight(146 - CategoryPanel1->CaptionButton()->sizeHint().height());
    CategoryPanel1->SetCollapsed(true);
    AlbumsList->setFixedHeight(110);
    auto* group = new QVBoxLayout(panels);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(2);
    for (TCategoryPanel* p : {CategoryPanel4, CategoryPanel1, CategoryPanel2, CategoryPanel3})
        group->addWidget(p);
    group->addStretch();
    scroll->setWidget(panels);
    // 200 px is the starting height and also the lower limit that PanelGroupResized keeps.
    CategoryPanel3->setFixedHeight(200);
    // The filter catches the scroll area's resizes, which eventFilter passes to PanelGroupResized.
    CategoryPanelGroup1->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CategoryPanelGroup1, 1);
    layout->addWidget(StatusBar1);

    connect(SearchButton, &QPushButton::clicked, this, [this] { SearchButtonClick(); });
    // Clicking a similar artist opens, or reuses, that artist's window in the hub.
    connect(ArtistsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            FHub->ShowArtist(item->text());
    });
    connect(AlbumsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The clicked row indexes FAlbums directly, so the bounds check covers a list and vector
        // that are briefly out of step.
        const int row = item ? AlbumsList->row(item) : -1;
        if (row >= 0 && row < static_cast<int>(FAlbums.size()))
            FHub->ShowAlbum(FAlbums[row]);
    });
}

// FLookup is a QPointer, so Terminate is called only while the worker object still exists.
TForm5::~TForm5() {
    if (FLookup)
        FLookup->Terminate();
}

// The window title shows the typed name until FillArtistWindow sets the name that comes back from
// the service. FArtistName keeps the typed name for the web search.
void TForm5::StartLookup(const QString& name, const TFMSettings& settings) {
    FArtistName = name;
    setWindowTitle(name);
    TFMAuthorEvents events;
    events.OnStatus = [this](const QString& text) { StatusBar1->showMessage(text); };
    // The pointer is stored only, and this class never frees it.
    events.OnFound = [this](TFMArtist* artist) { FArtist = artist; };
    events.OnTopTracks = [this](const TFMArtistView& view) { FillTopTracks(view); };
    events.OnArtist = [this](const TFMArtistView& view, const QString& picture) {
        FillArtistWindow(view, picture);
    };
    // A picture index that has no list item is ignored, because item() returns null for it.
    events.OnSimilarPicture = [this](int index, const QString& path) {
        if (QListWidgetItem* item = ArtistsList->item(index))
            item->setIcon(QIcon(LoadInfoPicture(path, QSize(64, 64))));
    };
    events.OnAlbumPicture = [this](int index, const QString& path) {
        if (QListWidgetItem* item = AlbumsList->item(index))
            item->setIcon(QIcon(LoadInfoPicture(path, QSize(64, 64))));
    };
    // A missing artist shows a warning and closes this window.
    events.OnNotFound = [this] {
        Dialogs().MessageBox(kArtistNotFound, windowTitle(), TMsgIcon::Warning, mbOK);
        close();
    };
    // The worker is started right after its callbacks are in place.
    FLookup = new TFMGetAuthor(name, settings, std::move(events));
    FLookup->start();
}

void TForm5::FillTopTracks(const TFMArtistView& view) {
    VirtualButtonTree1->SetTracks(view.TopTracks);
    // The biography is appended, so each call adds a paragraph after the earlier text.
    RichEdit1->append(view.BioContent);
}

void TForm5::FillArtistWindow(const TFMArtistView& view, const QString& picture) {
    setWindowTitle(view.Name);
    // The picture is loaded from the path passed in, but only when the view's image list has a
    // non-empty entry at index 1.
    if (!view.Images.value(1).isEmpty())
        Image1->setPixmap(LoadInfoPicture(picture, Image1->size()));
    // The lists are cleared and refilled in the view's order, so the picture callbacks' indices
    // and FAlbums' rows refer to the same items.
    ArtistsList->clear();
    AlbumsList->clear();
    FAlbums = view.Albums;
    // A panel with nothing to show is hidden entirely, not just collapsed.
    CategoryPanel1->setVisible(!view.Similar.empty());
    CategoryPanel2->setVisible(!view.Albums.empty());
    for (const TFMSimilarView& similar : view.Similar)
        ArtistsList->addItem(new QListWidgetItem(similar.Name));
    for (const TFMAlbumPtr& album : view.Albums)
        AlbumsList->addItem(new QListWidgetItem(CopyOfAlbum(*album).Name));
}

void TForm5::SearchButtonClick() {
    // The search uses the name given to StartLookup, prefixed with a fixed word.
    Shell().OpenUrl(WebSearchUrl(QStringLiteral("Группа ") + FArtistName));
}

// Example: a group height of 640 gives a 300-px panel. A height of 500 gives 160, which is below
// 200 and ignored, so the panel keeps its last height.
void TForm5::PanelGroupResized(int height) {
    const int h = height - 340;
    if (h >= 200)
        CategoryPanel3->setFixedHeight(h);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CategoryPanelGroup1 && event->type() == QEvent::Resize)
        PanelGroupResized(CategoryPanelGroup1->height());
    // The event is never consumed, so the scroll area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace sonaris
