#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeView;
class QModelIndex;

namespace sonaris {

class TDLInfo;
class TDownloadListModel;

// The lower half of the main window: the download queue in VirtualDownloadList,
// the toolbar DLBar above it and every action on tasks. Controls and actions
// carry their form names as object names; images are kept as the "ImageIndex"
// property of the action or button, so the start button's look per state can
// be checked without comparing pictures.
class TDownloadListFrame : public QWidget {
    Q_OBJECT

public:
    explicit TDownloadListFrame(QWidget* parent = nullptr);
    ~TDownloadListFrame() override;

    // The scheduler step of the main window's 250 ms timer: starts probes and
    // workers up to LimitThreads while DownloadsRunning is set.
    void Tick();

    // "Пауза все" (image 5) while running, "Старт все" (image 4) otherwise.
    void ShowStartAllState(bool running);
    // Marks the LimitThreads item of ThrCntMenu and captions DLCntBtn; also what
    // the opener of the options window calls afterwards.
    void ShowThreadCount();
    // Shows or hides DLCntBtn and btnOpenFolder as the settings say.
    void ShowToolbarButtons();

    // The task of the focused row, if any.
    bool GetFocusedDownload(std::shared_ptr<TDLInfo>& task) const;
    static bool IsShiftDown();

    // The "Закачка" menu of the main window, in its order.
    void FillDownloadMenu(QMenu* menu) const;
    // The two toolbar toggles of the "Вид" menu.
    QList<QAction*> ViewMenuActions() const;

    // The pre-listen that follows a task, filled in by the player; "Прослушать
    // через Cadenzor" is disabled until it is.
    std::function<void(const std::shared_ptr<TDLInfo>&)> OnPlayWithCadenzor;

    // Controls, by form name.
    QToolBar* DLBar = nullptr;
    QToolButton* DLAddBtn = nullptr;
    QToolButton* DLStartBtn = nullptr;
    QToolButton* DLDelBtn = nullptr;
    QToolButton* DLStartAllBtn = nullptr;
    QToolButton* DLCntBtn = nullptr;
    QToolButton* btnOpenFolder = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QTreeView* VirtualDownloadList = nullptr;
    QMenu* pctnbrDownloadList = nullptr;
    QMenu* ThrCntMenu = nullptr;

    // Actions of the "Закачка" category.
    QAction* actAddDownload = nullptr;
    QAction* actStartTask = nullptr;
    QAction* actPlayTask = nullptr;
    QAction* actPlayWithCadenzor = nullptr;
    QAction* actPlayInWinAmp = nullptr;
    QAction* actDelDownload = nullptr;
    QAction* actDelWithFile = nullptr;
    QAction* actDelAllDone = nullptr;
    QAction* actStartAll = nullptr;
    QAction* actStopAll = nullptr;
    QAction* actOpenFileDir = nullptr;
    QAction* actCopyLink = nullptr;
    QAction* actCopyLinkWithName = nullptr;
    QAction* actMoveFile = nullptr;
    // "Вид": Кнопка "Количество потоков", Кнопка "Открыть папку файла".
    QAction* actShowBtnThreadCnt = nullptr;
    QAction* actShowBtnOpenFolder = nullptr;

    TDownloadListModel* Model() const { return FModel; }

    // Handlers (public so the main window's menu and tests reach the same code).
    void actStartTaskUpdate();
    void actStartTaskExecute();
    void actAddDownloadExecute();
    void DLStartAllBtnClick();
    void actStartAllExecute();
    void actStopAllExecute();
    void actDelDownloadExecute();
    void actDelWithFileExecute();
    void actDelAllDoneExecute();
    void actPlayTaskExecute();
    void actPlayWithCadenzorExecute();
    void actPlayInWinAmpExecute();
    void actOpenFileDirExecute();
    void actCopyLinkExecute();
    void actCopyLinkWithNameExecute();
    void actMoveFileExecute();
    void DLCntBtnClick();
    void SelectThrCnt(int position);
    void VirtualDownloadListDblClick(const QModelIndex& index);
    // Retry button of an error row and the double click share this.
    void RestartOrOpen(const std::shared_ptr<TDLInfo>& task);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateToolbar();
    void CreateList();
    void UpdateActions();
    void DeleteSelected(bool withFiles);

    TDownloadListModel* FModel = nullptr;
    // The toolbar's places of DLCntBtn and btnOpenFolder, shown or hidden by the "Вид" toggles.
    QAction* FCntBtnAction = nullptr;
    QAction* FOpenFolderAction = nullptr;
};

} // namespace sonaris
