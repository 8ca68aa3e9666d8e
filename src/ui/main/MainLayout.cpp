// The window's layout between runs: bounds and state, the result tabs' height
// and the column widths of every list.
#include "ui/main/MainForm.h"

#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/DownloadListFrame.h"

#include <QEvent>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeView>

namespace sonaris {
namespace {

// The layout is kept under the window's class name.
const QString kLayoutName = QStringLiteral("TForm1");

} // namespace

QList<QTreeView*> TForm1::LayoutLists() const {
    return {AudioTree, VideoTree, vbtPlaylist, FDownloadFrame->VirtualDownloadList, VirtualStringTree1};
}

void TForm1::SaveWindowLayout() {
    TWindowLayout layout;
    const Qt::WindowStates state = windowState();
    layout.Show = state & Qt::WindowMaximized ? 2 : state & Qt::WindowMinimized ? 1 : 0;
    if (*layout.Show == 0) {
        const QRect bounds = geometry();
        layout.Left = bounds.left();
        layout.Top = bounds.top();
        layout.Right = bounds.left() + bounds.width();
        layout.Bottom = bounds.top() + bounds.height();
    }
    layout.ResultPanelHeight = ResultPanel->isVisible() ? ResultPanel->height() : FResultPanelHeight;
    for (QTreeView* list : LayoutLists()) {
        if (!list->model())
            continue;
        const QString name = list->objectName();
        for (int i = 0; i < list->model()->columnCount(); ++i) {
            TWindowLayout::TColumn& column = layout.Columns[name][i];
            column.Name = list->model()->headerData(i, Qt::Horizontal).toString();
            // A width restored for a list never shown this run is kept as it was.
            const auto pending = FPendingColumns.value(name).value(i);
            column.Width = pending.Width ? *pending.Width : list->columnWidth(i);
        }
    }
    WriteWindowLayout(kLayoutName, layout);
}

void TForm1::LoadWindowLayout() {
    const TWindowLayout layout = ReadWindowLayout(kLayoutName);
    QRect bounds = geometry();
    if (layout.Left)
        bounds.moveLeft(*layout.Left);
    if (layout.Top)
        bounds.moveTop(*layout.Top);
    if (layout.Right)
        bounds.setWidth(*layout.Right - bounds.left());
    if (layout.Bottom)
        bounds.setHeight(*layout.Bottom - bounds.top());
    setGeometry(bounds);
    if (layout.Show == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    FResultPanelHeight = ClampResultPanelHeight(layout.ResultPanelHeight);

    // Widths are clamped to each list's real width, known once it is shown.
    FPendingColumns = layout.Columns;
    for (QTreeView* list : LayoutLists()) {
        if (!list->model() || list->model()->columnCount() == 0) {
            FPendingColumns.remove(list->objectName());
            continue;
        }
        for (int i = 0; i < list->model()->columnCount(); ++i)
            FPendingColumns[list->objectName()][i]; // clamp even the columns without a saved width
        list->viewport()->installEventFilter(this);
        if (list->isVisible())
            ApplyPendingColumns(list);
    }
}

void TForm1::ApplyPendingColumns(QTreeView* list) {
    const auto pending = FPendingColumns.take(list->objectName());
    list->viewport()->removeEventFilter(this);
    const int clientWidth = list->viewport()->width();
    list->header()->setMinimumSectionSize(3); // the narrowest a restored column may be
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        const int width = it->Width ? *it->Width : list->columnWidth(it.key());
        list->setColumnWidth(it.key(), ClampColumnWidth(width, clientWidth));
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        for (QTreeView* list : LayoutLists())
            if (watched == list->viewport() && list->isVisible() && list->viewport()->width() > 0 &&
                FPendingColumns.contains(list->objectName())) {
                ApplyPendingColumns(list);
                break;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace sonaris
