// The result tabs: the music, video, multi-search and cartoon catalogue pages.
#include "ui/main/MainForm.h"

#include "ui/controls/ListColumns.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/controls/WidgetLook.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/main/CartoonTreeModel.h"
#include "ui/video/VideoTreeModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace sonaris {
namespace {

// The same hot-row colour is used by the music list and the video list.
const QColor kHotRow(234, 253, 233);

// Lists select whole rows, several at a time, and are never edited in place. Headers are clickable
// for sorting and movable. The last section does not stretch, so spare width goes only where
// GiveSpareWidthTo sends it.
TVirtualButtonTree* MakeList(const QString& name, QWidget* parent) {
    auto* tree = new TVirtualButtonTree(parent);
    tree->setObjectName(name);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSectionsMovable(true);
    tree->header()->setStretchLastSection(false);
    return tree;
}

// Widths go to columns 0, 1, 2 and so on, in the order given.
void SetWidths(QTreeView* tree, std::initializer_list<int> widths) {
    int column = 0;
    for (int w : widths)
        tree->setColumnWidth(column++, w);
}

QWidget* Page(const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    SetBackground(page, Qt::white);
    return page;
}

} // namespace

// Pages are stacked in this order: music at index 0, video at 1, multi-search at 2 and the
// catalogue at 3. The panel never gets shorter than kMinResultPanelHeight.
void TForm1::BuildResultTabs() {
    ResultPanel = new QStackedWidget(this);
    ResultPanel->setObjectName("ResultPanel");
    ResultPanel->setMinimumHeight(kMinResultPanelHeight);
    SetBackground(ResultPanel, Qt::white);
    ResultPanel->addWidget(BuildMusicPage());
    ResultPanel->addWidget(BuildVideoPage());
    ResultPanel->addWidget(BuildMultiSearchPage());
    ResultPanel->addWidget(BuildCataloguePage());
}

QWidget* TForm1::BuildMusicPage() {
    TabSheet1 = Page("TabSheet1", ResultPanel);
    AudioTree = MakeList("AudioTree", TabSheet1);
    // The model is parented to the tree, so it is deleted with the tree.
    FAudioModel = new TAudioTreeModel(AudioTree);
    AudioTree->setModel(FAudioModel);
    AudioTree->SetHotRowColor(kHotRow);
    SetWidths(AudioTree, {18, 120, 130, 60, 80, 80, 66});
    // Spare width goes to the title column.
    GiveSpareWidthTo(AudioTree, TAudioTreeModel::colTitle);
    // Only the artist, title and file-count columns sort when their header is clicked.
    SetSortableColumns(AudioTree,
                       {TAudioTreeModel::colArtist, TAudioTreeModel::colTitle, TAudioTreeModel::colFiles});
    AudioTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(AudioTree->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListHeaderClick(AudioTree, c); });
    connect(AudioTree, &QTreeView::clicked, this, [this] { AudioTreeClick(); });
    connect(AudioTree, &QTreeView::doubleClicked, this, [this] { AudioTreeDblClick(); });
    // The download button tracks the selection: it is enabled while any row is selected and
    // disabled when none is.
    connect(AudioTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { AddMusicToDownload->setEnabled(AudioTree->selectionModel()->hasSelection()); });
    // The button image list is set only when AudioTreeButtonInfo reports a button for that cell.
    AudioTree->OnGetButtonInfo = [this](TVirtualButtonTree*, const QModelIndex& node, int column, QRect& rect,
                                        bool& hasButton, QString&, int& imageIndex,
                                        const TImageList*& imageList) {
        AudioTreeButtonInfo(node, column, rect, hasButton, imageIndex);
        if (hasButton)
            imageList = &ButtonImages();
    };
    AudioTree->OnButtonClick = [this](TVirtualButtonTree*, const QModelIndex& node, int column) {
        AudioTreeButtonClick(node, column);
    };

    // The popup is parented to the tree. ConnectInfoHub appends further entries to it, so they
    // appear after these three.
    pmAudioTree = new QMenu(AudioTree);
    pmAudioTree->setObjectName("pmAudioTree");
    connect(pmAudioTree->addAction("Дополнительный поиск трека"), &QAction::triggered, this,
            [this] { AdditionalTrackSearch(); });
    connect(pmAudioTree->addAction("Прослушать трек"), &QAction::triggered, this,
            [this] { ListenToTrack(); });
    connect(pmAudioTree->addAction("Быстрое прослушивание трека"), &QAction::triggered, this,
            [this] { QuickListen(); });
    // The music information entries follow (ConnectInfoHub).
    connect(AudioTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu opens only over a row. The position is in viewport coordinates, so it is mapped
        // from the viewport to global coordinates.
        if (AudioTree->indexAt(pos).isValid())
            pmAudioTree->popup(AudioTree->viewport()->mapToGlobal(pos));
    });

    AuthorInfo = new QLabel(TabSheet1);
    AuthorInfo->setObjectName("AuthorInfo");
    TrackInfo = new QLabel(TabSheet1);
    TrackInfo->setObjectName("TrackInfo");
    // Both labels are bold and start hidden.
    for (QLabel* label : {AuthorInfo, TrackInfo}) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        label->hide();
    }
    AdvGlowButton9 = new QToolButton(TabSheet1);
    AdvGlowButton9->setObjectName("AdvGlowButton9");
    AdvGlowButton9->setText("Информация");
    AddMusicToDownload = new QPushButton("Скачать выбранную музыку", TabSheet1);
    AddMusicToDownload->setObjectName("AddMusicToDownload");
    AddMusicToDownload->setIcon(QIcon(ButtonImages().Image(0)));
    // The button stays disabled until a row is selected.
    AddMusicToDownload->setEnabled(false);
    connect(AddMusicToDownload, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });

    auto* info = new QHBoxLayout;
    info->setSpacing(10);
    info->addWidget(AuthorInfo);
    info->addWidget(TrackInfo);
    info->addStretch();
    info->addWidget(AdvGlowButton9);
    info->addWidget(AddMusicToDownload);
    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(info);
    // A stretch factor of 1 gives the tree all the page's spare height, below the info row.
    layout->addWidget(AudioTree, 1);
    return TabSheet1;
}

QWidget* TForm1::BuildVideoPage() {
    TabSheet2 = Page("TabSheet2", ResultPanel);
    VideoTree = MakeList("VideoTree", TabSheet2);
    FVideoModel = new TVideoTreeModel(VideoTree);
    VideoTree->setModel(FVideoModel);
    VideoTree->SetHotRowColor(kHotRow);
    SetWidths(VideoTree, {20, 160, 80, 80, 66});
    // Column 1 takes the spare width. Only columns 1 and 2 sort.
    GiveSpareWidthTo(VideoTree, 1);
    SetSortableColumns(VideoTree, {1, 2});
    connect(VideoTree->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListHeaderClick(VideoTree, c); });

    Image321 = new QLabel(TabSheet2);
    Image321->setObjectName("Image321");
    // The preview area is fixed at 160 by 120 pixels.
    Image321->setFixedSize(160, 120);
    Image321->setStyleSheet("background: white; border: 1px solid rgb(200, 210, 225);");
    btnOpenInBrowser = new QPushButton("Просмотр в браузере", TabSheet2);
    btnOpenInBrowser->setObjectName("btnOpenInBrowser");
    // The browser and download buttons start disabled.
    btnOpenInBrowser->setEnabled(false);
    btnAddVideoToDownload = new QPushButton("Скачать выбранное видео", TabSheet2);
    btnAddVideoToDownload->setObjectName("btnAddVideoToDownload");
    btnAddVideoToDownload->setEnabled(false);
    auto* side = new QVBoxLayout;
    side->addWidget(Image321);
    side->addWidget(btnOpenInBrowser);
    side->addWidget(btnAddVideoToDownload);
    side->addStretch();
    auto* layout = new QHBoxLayout(TabSheet2);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(VideoTree, 1);
    layout->addLayout(side);
    return TabSheet2;
}

QWidget* TForm1::BuildCataloguePage() {
    TabSheet6 = Page("TabSheet6", ResultPanel);
    VirtualStringTree1 = MakeList("VirtualStringTree1", TabSheet6);
    // The catalogue allows one selected item at a time, and its root items show expand markers.
    VirtualStringTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualStringTree1->setRootIsDecorated(true);
    // The catalogue skeleton; the catalogues fill it when opened.
    FCartoonModel = new TCartoonTreeModel(QIcon(ModeImages().Image(6)), VirtualStringTree1);
    VirtualStringTree1->setModel(FCartoonModel);
    GiveSpareWidthTo(VirtualStringTree1, 0);
    connect(VirtualStringTree1->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListHeaderClick(VirtualStringTree1, c); });

    btnMultSearch = new QLineEdit(TabSheet6);
    btnMultSearch->setObjectName("btnMultSearch");
    btnMultSearch->setPlaceholderText("Начните вводить название мультфильма");
    btnMultSearch->setToolTip("Начните вводить название мультфильма");
    // The search box starts disabled.
    btnMultSearch->setEnabled(false);
    AdultMultInfo = new QTextBrowser(TabSheet6);
    AdultMultInfo->setObjectName("AdultMultInfo");
    Image2 = new QLabel(TabSheet6);
    Image2->setObjectName("Image2");
    Image2->setFixedSize(160, 120);
    Image2->setAlignment(Qt::AlignCenter);
    // ConnectCatalogue runs only after the list, the search box, the text browser and the picture
    // all exist.
    ConnectCatalogue();
    auto* side = new QVBoxLayout;
    side->addWidget(Image2);
    side->addWidget(AdultMultInfo, 1);
    auto* list = new QVBoxLayout;
    list->addWidget(btnMultSearch);
    list->addWidget(VirtualStringTree1, 1);
    auto* layout = new QHBoxLayout(TabSheet6);
    layout->setContentsMargins(2, 2, 2, 2);
    // The list column and the side column share the width 2:1. For example, 900 px splits into
    // about 600 and 300.
    layout->addLayout(list, 2);
    layout->addLayout(side, 1);
    return TabSheet6;
}

} // namespace sonaris
