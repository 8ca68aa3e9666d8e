/*
 * Builds the download panel: a toolbar above a list view of the shared download queue. Both are
 * driven by one set of actions, which the context menu and outside menus also use. Every selection
 * change, task state change, row change or removal runs actStartTaskUpdate and UpdateActions,
 * which recompute the start caption and each action's enabled and visible state from the focused
 * task. The constructor must create the actions before the toolbar and the list. The work itself
 * goes to the queue and scheduler functions; this frame picks the task and shows its state.
 */
#include "ui/downloads/DownloadListFrame.h"

#include "core/Dialogs.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/Shell.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "downloads/TaskFiles.h"
#include "platform/Clipboard.h"
#include "ui/WidgetDialogs.h"
#include "ui/controls/ListColumns.h"
#include "ui/controls/Pictures.h"
#include "ui/downloads/DownloadImages.h"
#include "ui/downloads/DownloadListModel.h"
#include "ui/downloads/DownloadTree.h"
#include "ui/downloads/ProgressPainter.h"
#include "ui/main/SiteLinks.h"
#include "ui/options/OptionsForm.h"
#include "ui/popup/PopupForm.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace sonaris {

namespace {

void SetImage(QAction* action, int index) {
    // The index is kept as a property next to the icon, so other code can read which picture an
    // action shows. ActionIcon gives no icon for -1.
    action->setProperty("ImageIndex", index);
    action->setIcon(ActionIcon(index));
}

void SetImage(QToolButton* button, int index) {
    button->setProperty("ImageIndex", index);
    // Toolbar buttons use DownloadBarIcon, so a disabled button shows its greyed picture.
    button->setIcon(DownloadBarIcon(index));
}

bool IsMp3(const QString& path) {
    // The text after the last dot, dot included, compared exactly.
    const int dot = path.lastIndexOf('.');
    // Example: "song.mp3" matches. "song.MP3", "song.mp3.part" and a path without a dot do not.
    return dot >= 0 && path.mid(dot) == QLatin1String(".mp3");
}

// The start button's captions; the first is its idle one.
const QString kStartCaptions[] = {QStringLiteral("Старт"), QStringLiteral("Пауза"),
                                  QStringLiteral("Запустить")};

// The add-download window, "Добавьте ссылку на закачку".
const QString kAddDownloadForm = QStringLiteral("NewDLFrm");

QString ThreadCountCaption() {
    // Example: with LimitThreads at 3, the caption shows 3 in the brackets. ShowThreadCount
    // rewrites it after each change.
    return QStringLiteral("Потоков (%1)").arg(AppOptions().LimitThreads);
}

} // namespace

TDownloadListFrame::TDownloadListFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("DLPanelFrame");
    TDownloadQueue& queue = DownloadQueue();
    // The model reads the same queue whose signals are connected below, so rows and signals refer
    // to the same tasks.
    FModel = new TDownloadListModel(queue, this);

    // The windows the engine asks for by name while this list is on screen.
    RegisterOptionsForm();

    // Actions come first because the toolbar connects its add button to actAddDownload and the
    // list opens pctnbrDownloadList, and both are made in CreateActions.
    CreateActions();
    CreateToolbar();
    CreateList();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DLBar);
    layout->addWidget(VirtualDownloadList, 1);

    // Only a change to the focused task can alter the start caption, so changes to other tasks are
    // ignored here.
    connect(&queue, &TDownloadQueue::TaskStateChanged, this, [this](TDLInfo* task) {
        std::shared_ptr<TDLInfo> focused;
        if (GetFocusedDownload(focused) && focused.get() == task) {
            actStartTaskUpdate();
            UpdateActions();
        }
    });
    // Row numbers are compared, so an update to the current row re-reads the file check and the
    // state-based visibility.
    connect(&queue, &TDownloadQueue::RowChanged, this, [this](int row) {
        if (VirtualDownloadList->currentIndex().row() == row)
            UpdateActions();
    });
    // A removal can change the current row or leave none, so the caption and the actions are
    // recomputed every time.
    connect(&queue, &TDownloadQueue::AfterRemove, this, [this] {
        actStartTaskUpdate();
        UpdateActions();
    });

    // Runs last, once every button, menu and toolbar action exists, because each of these calls
    // touches them.
    ShowStartAllState(AppOptions().DownloadsRunning);
    ShowThreadCount();
    ShowToolbarButtons();
    actStartTaskUpdate();
    UpdateActions();
}

TDownloadListFrame::~TDownloadListFrame() = default;

void TDownloadListFrame::showEvent(QShowEvent* event) {
    // Windows registered after this frame was made count from the first showing.
    UpdateActions();
    QWidget::showEvent(event);
}

void TDownloadListFrame::CreateActions() {
    // Each action belongs to the frame and is added to it, so its shortcut works while the frame's
    // window is active. ImageIndex starts at -1, meaning no picture.
    auto make = [this](QAction*& action, const char* name, const QString& caption,
                       const QKeySequence& shortcut = QKeySequence()) {
        action = new QAction(caption, this);
        action->setObjectName(name);
        action->setProperty("Category", QStringLiteral("Закачка"));
        action->setProperty("ImageIndex", -1);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        addAction(action);
    };
    make(actAddDownload, "actAddDownload", "Добавить Закачку", QKeySequence(Qt::Key_Insert));
    make(actStartTask, "actStartTask", "Начать Закачку");
    make(actPlayTask, "actPlayTask", "Прослушать");
    make(actPlayWithCadenzor, "actPlayWithCadenzor", "Прослушать через Cadenzor");
    make(actPlayInWinAmp, "actPlayInWinAmp", "Добавить и проиграть в WinAmp");
    make(actDelDownload, "actDelDownload", "Удалить Закачку", QKeySequence(Qt::Key_Delete));
    make(actDelWithFile, "actDelWithFile", "Удалить Закачку С Файлом",
         QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    make(actDelAllDone, "actDelAllDone", "Удалить Все Закачанные");
    make(actStartAll, "actStartAll", "Стартовать Доступные Закачки");
    make(actStopAll, "actStopAll", "Остановить Все Закачки");
    make(actOpenFileDir, "actOpenFileDir", "Открыть папку с файлом");
    make(actCopyLink, "actCopyLink", "Скопировать ссылку в буфер", QKeySequence(Qt::CTRL | Qt::Key_C));
    make(actCopyLinkWithName, "actCopyLinkWithName", "Скопировать название и ссылку в буфер",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    make(actMoveFile, "actMoveFile", "Переместить в...");

    connect(actAddDownload, &QAction::triggered, this, &TDownloadListFrame::actAddDownloadExecute);
    connect(actStartTask, &QAction::triggered, this, &TDownloadListFrame::actStartTaskExecute);
    connect(actPlayTask, &QAction::triggered, this, &TDownloadListFrame::actPlayTaskExecute);
    connect(actPlayWithCadenzor, &QAction::triggered, this, &TDownloadListFrame::actPlayWithCadenzorExecute);
    connect(actPlayInWinAmp, &QAction::triggered, this, &TDownloadListFrame::actPlayInWinAmpExecute);
    connect(actDelDownload, &QAction::triggered, this, &TDownloadListFrame::actDelDownloadExecute);
    connect(actDelWithFile, &QAction::triggered, this, &TDownloadListFrame::actDelWithFileExecute);
    connect(actDelAllDone, &QAction::triggered, this, &TDownloadListFrame::actDelAllDoneExecute);
    connect(actStartAll, &QAction::triggered, this, &TDownloadListFrame::actStartAllExecute);
    connect(actStopAll, &QAction::triggered, this, &TDownloadListFrame::actStopAllExecute);
    connect(actOpenFileDir, &QAction::triggered, this, &TDownloadListFrame::actOpenFileDirExecute);
    connect(actCopyLink, &QAction::triggered, this, &TDownloadListFrame::actCopyLinkExecute);
    connect(actCopyLinkWithName, &QAction::triggered, this, &TDownloadListFrame::actCopyLinkWithNameExecute);
    connect(actMoveFile, &QAction::triggered, this, &TDownloadListFrame::actMoveFileExecute);

    // Checkable view toggles. While one is checked, its ImageIndex property is 23, the check-mark
    // index. Toggling writes the matching option and re-applies toolbar visibility.
    auto toggle = [this](QAction*& action, const char* name, const QString& caption, bool on) {
        action = new QAction(caption, this);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(on);
        action->setProperty("ImageIndex", on ? 23 : -1);
        connect(action, &QAction::toggled, this, [this, action](bool checked) {
            action->setProperty("ImageIndex", checked ? 23 : -1);
            // Any action other than actShowBtnThreadCnt is taken to be the folder toggle; only
            // these two are made here.
            if (action == actShowBtnThreadCnt)
                AppOptions().ShowBtnThreadCnt = checked;
            else
                AppOptions().ShowBtnOpenFolder = checked;
            ShowToolbarButtons();
        });
    };
    toggle(actShowBtnThreadCnt, "actShowBtnThreadCnt", "Кнопка \"Количество потоков\"",
           AppOptions().ShowBtnThreadCnt);
    toggle(actShowBtnOpenFolder, "actShowBtnOpenFolder", "Кнопка \"Открыть папку файла\"",
           AppOptions().ShowBtnOpenFolder);

    pctnbrDownloadList = new QMenu(this);
    pctnbrDownloadList->setObjectName("pctnbrDownloadList");
    pctnbrDownloadList->addAction(actStartTask);
    pctnbrDownloadList->addSeparator();
    pctnbrDownloadList->addActions({actPlayTask, actPlayWithCadenzor, actPlayInWinAmp});
    pctnbrDownloadList->addSeparator();
    pctnbrDownloadList->addActions({actDelDownload, actDelWithFile});
    pctnbrDownloadList->addSeparator();
    pctnbrDownloadList->addActions({actCopyLink, actCopyLinkWithName});
    pctnbrDownloadList->addSeparator();
    pctnbrDownloadList->addActions({actOpenFileDir, actMoveFile});
    // Refreshed just before the menu opens, so captions and enabled states match the task that has
    // focus at that moment.
    connect(pctnbrDownloadList, &QMenu::aboutToShow, this, [this] {
        actStartTaskUpdate();
        UpdateActions();
    });

    ThrCntMenu = new QMenu(this);
    ThrCntMenu->setObjectName("ThrCntMenu");
    // Ten items captioned 1 to 10. Item i sets a limit of i + 1.
    for (int i = 0; i < 10; ++i) {
        QAction* item = ThrCntMenu->addAction(QString::number(i + 1));
        item->setProperty("ImageIndex", -1);
        connect(item, &QAction::triggered, this, [this, i] { SelectThrCnt(i); });
    }
}

void TDownloadListFrame::CreateToolbar() {
    DLBar = new QToolBar(this);
    DLBar->setObjectName("DLBar");
    DLBar->setIconSize(QSize(24, 24));
    DLBar->setMovable(false);
    // Returns the toolbar's own action for the widget. A widget added to a QToolBar is shown or
    // hidden through that action, which is why two of these actions are kept.
    auto button = [this](QToolButton*& b, const char* name, const QString& caption, const QString& hint,
                         int image) {
        b = new QToolButton(DLBar);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // 66 x 52, wider only where a caption would not fit the font in use.
        b->setMinimumSize(66, 52);
        b->setFixedHeight(52);
        b->setAutoRaise(true);
        SetImage(b, image);
        return DLBar->addWidget(b);
    };
    button(DLAddBtn, "DLAddBtn", "Добавить", "Добавить закачку", 0);
    button(DLStartBtn, "DLStartBtn", "Старт", "Начать закачку", 1);
    // The caption changes with the focused task; the button keeps the width of
    // its widest caption so the toolbar never shifts.
    int startWidth = DLStartBtn->minimumWidth();
    for (const QString& caption : kStartCaptions) {
        DLStartBtn->setText(caption);
        startWidth = std::max(startWidth, DLStartBtn->sizeHint().width());
    }
    // Example: if the widest caption's size hint is 78, the button is fixed at 78. If every
    // caption fits in 66, the minimum width stays.
    DLStartBtn->setText(kStartCaptions[0]);
    DLStartBtn->setFixedWidth(startWidth);
    button(DLDelBtn, "DLDelBtn", "Удалить", "Удалить закачку\nЗажмите Shift для удаления файла закачки", 3);
    button(DLStartAllBtn, "DLStartAllBtn", "Старт все", "Стартовать все доступные закачки", 4);
    FCntBtnAction = button(DLCntBtn, "DLCntBtn", ThreadCountCaption(), "Количество одновременных закачек", 6);
    FOpenFolderAction = button(btnOpenFolder, "btnOpenFolder", "Папка", QString(), 7);
    button(ToolButton1, "ToolButton1", "Поддержка", QString(), 8);

    // The add button goes through its action; the other buttons call their handlers directly.
    connect(DLAddBtn, &QToolButton::clicked, actAddDownload, &QAction::trigger);
    connect(DLStartBtn, &QToolButton::clicked, this, &TDownloadListFrame::actStartTaskExecute);
    connect(DLDelBtn, &QToolButton::clicked, this, &TDownloadListFrame::actDelDownloadExecute);
    connect(DLStartAllBtn, &QToolButton::clicked, this, &TDownloadListFrame::DLStartAllBtnClick);
    connect(DLCntBtn, &QToolButton::clicked, this, &TDownloadListFrame::DLCntBtnClick);
    connect(btnOpenFolder, &QToolButton::clicked, this, &TDownloadListFrame::actOpenFileDirExecute);
    connect(ToolButton1, &QToolButton::clicked, this, [] { Shell().OpenUrl(SupportPageUrl()); });
}

void TDownloadListFrame::CreateList() {
    auto* tree = new TDownloadTree(this);
    VirtualDownloadList = tree;
    tree->setObjectName("VirtualDownloadList");
    tree->setModel(FModel);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    const int widths[] = {220, 80, 90, 140};
    // The fixed widths are set first. GiveSpareWidthTo then makes the name column stretch, which
    // overrides the width given to it here.
    for (int i = 0; i < TDownloadListModel::colCount; ++i)
        tree->setColumnWidth(i, widths[i]);
    GiveSpareWidthTo(tree, TDownloadListModel::colName);
    // An empty set makes IsSortableColumn false for every column, so header clicks sort nothing.
    SetSortableColumns(tree, {});

    // Enter on the list acts like the start button.
    tree->OnEnter = [this] { actStartTaskExecute(); };
    // The retry button of a failed row, centred in the progress column.
    tree->OnGetButtonInfo = [this](TVirtualButtonTree*, const QModelIndex& node, int column, QRect& rect,
                                   bool& hasButton, QString&, int& imageIndex, const TImageList*& imageList) {
        const std::shared_ptr<TDLInfo> task = FModel->TaskAt(node);
        if (column != TDownloadListModel::colPercent || !task || task->State() != dsError)
            return;
        hasButton = true;
        imageList = &ButtonImages();
        imageIndex = 0;
        // Centres the icon in whatever rect it is given, which works for both the tracking call
        // (cell coordinates) and the painting call (paint coordinates). Example: a 140 by 20 cell
        // and a 16-pixel icon give offsets of 62 across and 2 down.
        const QSize size = imageList->Size();
        rect = QRect(rect.left() + (rect.width() - size.width()) / 2,
                     rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
    };
    tree->OnButtonClick = [this](TVirtualButtonTree*, const QModelIndex& node, int column) {
        const std::shared_ptr<TDLInfo> task = FModel->TaskAt(node);
        // The state is checked again because the tree reports a click anywhere in the hot cell,
        // not only on the button.
        if (column == TDownloadListModel::colPercent && task && task->State() == dsError)
            RestartOrOpen(task);
    };
    // The list's delegate paints the progress cell from the model's roles.
    tree->OnAfterCellPaint = [](TVirtualButtonTree* sender, QPainter& painter, const QModelIndex& cell,
                                const QRect& rect) {
        // Runs for every cell after its button is drawn, using the tree's own font and text
        // colour.
        PaintProgressCell(painter, rect, cell, sender->font(), sender->palette().color(QPalette::Text));
    };

    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The queue is told which task has focus before the caption and actions are
                // recomputed from it.
                DownloadQueue().SetFocused(FModel->TaskAt(current));
                actStartTaskUpdate();
                UpdateActions();
            });
    connect(tree, &QAbstractItemView::clicked, this, [this] {
        DLStartBtn->setEnabled(VirtualDownloadList->selectionModel()->hasSelection());
        actStartTaskUpdate();
    });
    connect(tree, &QAbstractItemView::doubleClicked, this, &TDownloadListFrame::VirtualDownloadListDblClick);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position arrives in viewport coordinates, so it is mapped to the screen from the
        // viewport rather than from the tree.
        pctnbrDownloadList->popup(VirtualDownloadList->viewport()->mapToGlobal(pos));
    });
}

void TDownloadListFrame::Tick() {
    RunScheduler();
}

void TDownloadListFrame::ShowStartAllState(bool running) {
    DLStartAllBtn->setText(running ? QStringLiteral("Пауза все") : QStringLiteral("Старт все"));
    // Image 5 is pause all; image 4 is start all.
    SetImage(DLStartAllBtn, running ? 5 : 4);
}

void TDownloadListFrame::ShowThreadCount() {
    const QList<QAction*> items = ThrCntMenu->actions();
    for (int i = 0; i < items.size(); ++i) {
        // Exactly one item is marked when LimitThreads is between 1 and 10. For any other value,
        // none is.
        const bool chosen = i + 1 == AppOptions().LimitThreads;
        SetImage(items[i], chosen ? 7 : -1);
    }
    DLCntBtn->setText(ThreadCountCaption());
}

void TDownloadListFrame::ShowToolbarButtons() {
    FCntBtnAction->setVisible(AppOptions().ShowBtnThreadCnt);
    FOpenFolderAction->setVisible(AppOptions().ShowBtnOpenFolder);
    // The toggles are brought in line with the options only when they differ. A real change fires
    // toggled, which writes the same value back and returns here with nothing left to change.
    if (actShowBtnThreadCnt->isChecked() != AppOptions().ShowBtnThreadCnt)
        actShowBtnThreadCnt->setChecked(AppOptions().ShowBtnThreadCnt);
    if (actShowBtnOpenFolder->isChecked() != AppOptions().ShowBtnOpenFolder)
        actShowBtnOpenFolder->setChecked(AppOptions().ShowBtnOpenFolder);
}

bool TDownloadListFrame::GetFocusedDownload(std::shared_ptr<TDLInfo>& task) const {
    // The result is true only when the model gives a task for the current index.
    task = FModel->TaskAt(VirtualDownloadList->currentIndex());
    return task != nullptr;
}

bool TDownloadListFrame::IsShiftDown() {
    // Reads the keyboard at call time rather than from an event, so a toolbar click, a menu item
    // and the Delete key all respect a held Shift.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void TDownloadListFrame::FillDownloadMenu(QMenu* menu) const {
    // Other menus receive these same action objects, so their enabled and visible states follow
    // UpdateActions.
    menu->addActions({actAddDownload, actStartTask, actPlayTask});
    menu->addSeparator();
    menu->addActions({actStartAll, actStopAll});
    menu->addSeparator();
    menu->addActions({actDelDownload, actDelWithFile, actDelAllDone});
    menu->addSeparator();
    menu->addActions(
        {actOpenFileDir, actCopyLink, actCopyLinkWithName, actPlayWithCadenzor, actPlayInWinAmp});
}

QList<QAction*> TDownloadListFrame::ViewMenuActions() const {
    return {actShowBtnThreadCnt, actShowBtnOpenFolder};
}

void TDownloadListFrame::actStartTaskUpdate() {
    std::shared_ptr<TDLInfo> task;
    const bool focused = GetFocusedDownload(task);
    // Enabled first according to focus. The busy-bitrate case below disables both again.
    actStartTask->setEnabled(focused);
    DLStartBtn->setEnabled(focused);
    auto show = [this](const QString& action, int actionImage, int buttonImage, const QString& caption,
                       const QString& hint) {
        actStartTask->setText(action);
        SetImage(actStartTask, actionImage);
        DLStartBtn->setText(caption);
        DLStartBtn->setToolTip(hint);
        SetImage(DLStartBtn, buttonImage);
    };
    if (!focused) {
        // Nothing to start: the disabled button shows its idle look.
        show("Начать Закачку", 20, 1, kStartCaptions[0], "Начать закачку");
        return;
    }
    // Example: for a focused active task, the action reads the pause caption with image 21 and the
    // button shows image 2. A busy bitrate probe disables both and leaves the button's caption and
    // picture as they were.
    switch (task->State()) {
    case dsBitrateWait:
        show("Определить Битрейт", 20, 1, "Старт", "Начать закачку");
        break;
    case dsBitrateBusy:
        actStartTask->setText("Битрейт Определяется...");
        actStartTask->setEnabled(false);
        DLStartBtn->setEnabled(false);
        break;
    case dsQueued:
    case dsStopped:
    case dsError:
        show("Начать Закачку", 20, 1, "Старт", "Начать закачку");
        break;
    case dsActive:
        show("Пауза", 21, 2, "Пауза", "Приостановить закачку");
        break;
    case dsDone:
        show("Запустить Файл", 20, 1, "Запустить", "Запустить закачанный файл");
        break;
    // Any other state keeps the previous captions and pictures, with both controls left enabled.
    default:
        break;
    }
}

void TDownloadListFrame::UpdateActions() {
    std::shared_ptr<TDLInfo> task;
    const bool focused = GetFocusedDownload(task);
    const QString path = focused ? task->LocalPath() : QString();
    // A file counts only when the path is non-empty and the file exists on disk at this moment.
    // This decides the open-folder and move actions.
    const bool exists = focused && !path.isEmpty() && QFileInfo::exists(path);
    const bool mp3 = focused && IsMp3(path);
    // Listening is offered only for an ".mp3" task that is still downloading. The other two play
    // items need only the ".mp3" ending.
    actPlayTask->setVisible(mp3 && task->State() == dsActive);
    actPlayWithCadenzor->setVisible(mp3);
    actPlayWithCadenzor->setEnabled(bool(OnPlayWithCadenzor));
    // The add-download window is the engine's to register; until it is there is nothing to open.
    actAddDownload->setEnabled(bool(RegisteredForm(kAddDownloadForm)));
    // The button is not bound to the action, so it copies the action's state.
    DLAddBtn->setEnabled(actAddDownload->isEnabled());
    actPlayInWinAmp->setVisible(mp3);
    actDelDownload->setEnabled(focused);
    actDelWithFile->setEnabled(focused);
    actOpenFileDir->setEnabled(exists);
    actCopyLink->setEnabled(focused);
    actCopyLinkWithName->setEnabled(focused);
    // Moving is offered only for a finished task whose file is present.
    actMoveFile->setVisible(exists && task->State() == dsDone);
}

void TDownloadListFrame::actAddDownloadExecute() {
    QVariantMap data;
    // The window is looked up by name and given an empty data map.
    Dialogs().ShowModal(kAddDownloadForm, data);
}

void TDownloadListFrame::actStartTaskExecute() {
    std::shared_ptr<TDLInfo> task;
    // Passes TStartVia::Action. Double clicks and the retry button pass TStartVia::DoubleClick
    // instead.
    if (GetFocusedDownload(task))
        StartTaskAction(task, TStartVia::Action);
}

void TDownloadListFrame::RestartOrOpen(const std::shared_ptr<TDLInfo>& task) {
    // A null task does nothing.
    if (task)
        StartTaskAction(task, TStartVia::DoubleClick);
}

void TDownloadListFrame::VirtualDownloadListDblClick(const QModelIndex& index) {
    RestartOrOpen(FModel->TaskAt(index));
}

void TDownloadListFrame::DLStartAllBtnClick() {
    // ToggleStartAll returns the new running state, and the button then shows it.
    ShowStartAllState(ToggleStartAll());
}

void TDownloadListFrame::actStartAllExecute() {
    StartAll();
    ShowStartAllState(true);
}

void TDownloadListFrame::actStopAllExecute() {
    StopAll();
    ShowStartAllState(false);
}

void TDownloadListFrame::DeleteSelected(bool withFiles) {
    std::vector<int> rows;
    // selectedRows gives one index per fully selected row. With whole-row selection, that is every
    // selected row.
    for (const QModelIndex& index : VirtualDownloadList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        return;
    // Repaints are held back while several rows are removed, so the list is drawn once after the
    // removal.
    VirtualDownloadList->setUpdatesEnabled(false);
    RemoveTasks(rows, withFiles);
    VirtualDownloadList->setUpdatesEnabled(true);
}

void TDownloadListFrame::actDelDownloadExecute() {
    // Delete, or the delete button, with Shift held also removes the files.
    DeleteSelected(IsShiftDown());
}

void TDownloadListFrame::actDelWithFileExecute() {
    DeleteSelected(true);
}

void TDownloadListFrame::actDelAllDoneExecute() {
    TDownloadQueue& queue = DownloadQueue();
    std::vector<int> rows;
    // Rows are gathered first and passed over in one call, so removing them cannot disturb this
    // loop's numbering.
    for (int row = 0; row < queue.Count(); ++row)
        if (queue.At(row)->State() == dsDone)
            rows.push_back(row);
    if (!rows.empty())
        queue.Remove(rows);
}

void TDownloadListFrame::actPlayTaskExecute() {
    std::shared_ptr<TDLInfo> task;
    // Opens the file with the system's default program. The action is shown only for active tasks,
    // so the file is still downloading at that point.
    if (GetFocusedDownload(task))
        Shell().OpenFile(task->LocalPath());
}

void TDownloadListFrame::actPlayWithCadenzorExecute() {
    std::shared_ptr<TDLInfo> task;
    if (GetFocusedDownload(task) && OnPlayWithCadenzor)
        OnPlayWithCadenzor(task);
}

void TDownloadListFrame::actPlayInWinAmpExecute() {
    std::shared_ptr<TDLInfo> task;
    if (!GetFocusedDownload(task))
        return;
    const QString player = AppOptions().WinampExe;
    // When the WinampExe option is empty, the action only shows a message naming Options.xml in
    // the data folder.
    if (player.isEmpty()) {
        Dialogs().MessageBox(
            QStringLiteral("Не указана программа WinAmp. Впишите путь к ней в элемент "
                           "«WinampExe» файла настроек:\n%1")
                .arg(QDir::toNativeSeparators(QDir(AppOptions().DataPath).filePath("Options.xml"))),
            QStringLiteral("Добавить и проиграть в WinAmp"), TMsgIcon::Information, mbOK);
        return;
    }
    // The player's own command line: add the file to its queue and play it.
    Shell().StartProgram(player, {"/ADD", "\\QUEUE", task->LocalPath()});
}

void TDownloadListFrame::actOpenFileDirExecute() {
    std::shared_ptr<TDLInfo> task;
    // With no focused task, the default download folder opens instead.
    if (GetFocusedDownload(task))
        ShowFileInExplorer(task->LocalPath());
    else
        Shell().OpenFile(AppOptions().DefaultPath);
}

void TDownloadListFrame::actCopyLinkExecute() {
    std::shared_ptr<TDLInfo> task;
    if (GetFocusedDownload(task))
        CopyTextToClipboard(task->SourceURL());
}

void TDownloadListFrame::actCopyLinkWithNameExecute() {
    std::shared_ptr<TDLInfo> task;
    // Example: "a.mp3 - " followed by the link. Only the file name is used, not its folder.
    if (GetFocusedDownload(task))
        CopyTextToClipboard(QFileInfo(task->LocalPath()).fileName() + " - " + task->SourceURL());
}

void TDownloadListFrame::actMoveFileExecute() {
    std::shared_ptr<TDLInfo> task;
    if (!GetFocusedDownload(task))
        return;
    const QFileInfo file(task->LocalPath());
    const QString folder = Dialogs().ChooseFolder("Выберите каталог", file.absolutePath());
    // An empty result means the folder dialog was cancelled.
    if (folder.isEmpty())
        return;
    switch (MoveTaskFile(*task, folder)) {
    case TFileMove::Moved:
        // The path has changed, so the open-folder and move actions are evaluated again.
        UpdateActions();
        break;
    case TFileMove::AlreadyThere:
        break;
    case TFileMove::Failed:
        Dialogs().MessageBox(QStringLiteral("Не удалось переместить файл \"%1\" в папку \"%2\".")
                                 .arg(file.fileName(), QDir::toNativeSeparators(folder)),
                             QStringLiteral("Переместить в..."), TMsgIcon::Warning, mbOK);
        break;
    }
}

void TDownloadListFrame::DLCntBtnClick() {
    // The marks are refreshed before the menu opens at the pointer, in case the limit was changed
    // elsewhere.
    ShowThreadCount();
    ThrCntMenu->popup(QCursor::pos());
}

void TDownloadListFrame::SelectThrCnt(int position) {
    // The new limit applies from the next scheduler tick; running jobs go on.
    AppOptions().LimitThreads = position + 1;
    ShowThreadCount();
}

} // namespace sonaris
