/*
 * Runs the cartoon catalogue page of the main window: the tree's signals, opening a row, the side
 * panel and the search filter. A double click on a leaf with an address builds a request and runs
 * OpenCatalogue on a worker through RunInfoJob; FOpeningRows keeps a row from being opened twice
 * while that runs. The result either queues a single file download or is applied to the model,
 * after which the row is expanded and the side panel refreshed.
 */
#include "ui/main/MainForm.h"

#include "core/FileHelpers.h"
#include "core/Options.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "platform/PictureFile.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/info/InfoJob.h"
#include "ui/main/CartoonTreeModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextBrowser>

namespace sonaris {

void TForm1::ConnectCatalogue() {
    // Rows with pictures are taller.
    VirtualStringTree1->setUniformRowHeights(false);
    VirtualStringTree1->setIconSize(QSize(64, 82));
    connect(VirtualStringTree1, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& node) { VirtualStringTree1DblClick(node); });
    connect(VirtualStringTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& node) { VirtualStringTree1FocusChanged(node); });
    connect(btnMultSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { btnMultSearchChange(text); });
}

void TForm1::VirtualStringTree1DblClick(const QModelIndex& index) {
    TCartoonNode* node = FCartoonModel->NodeAt(index);
    // Only leaves with an address open; a row with children is a group or already opened, and a
    // row in FOpeningRows is still waiting for its worker.
    if (!node || !node->Children.empty() || node->Address.isEmpty() || FOpeningRows.contains(node))
        return;
    btnMultSearch->setEnabled(true);
    FOpeningRows << node;
    SetStatusText("Подождите, идет обработка списка...");
    // The request is built here and captured by value, so the worker never reads the node.
    const TCatalogueRequest request = CatalogueRequestFor(*node, AppOptions().DefaultPath);
    RunInfoJob<TCatalogueOpening>(
        this, [request] { return OpenCatalogue(request); },
        [this, node](const std::optional<TCatalogueOpening>& opening, const QString&) {
            // The row leaves FOpeningRows even on failure, so it can be tried again.
            FOpeningRows.removeAll(node);
            SetStatusText("Готово");
            if (!opening)
                return;
            // A file address means the row is one file: it is queued under the default folder with
            // a unique name and the tree is left unchanged.
            if (!opening->FileURL.isEmpty()) {
                TDLInfo::AddDownload(
                    opening->FileURL,
                    MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath, opening->FileName)), dsQueued);
                return;
            }
            FCartoonModel->ApplyOpening(node, *opening);
            const QModelIndex at = FCartoonModel->IndexOf(node);
            VirtualStringTree1->expand(at);
            // currentChanged does not fire for a row that was already current, so the panel is
            // refreshed by hand.
            if (VirtualStringTree1->currentIndex() == at)
                VirtualStringTree1FocusChanged(at);
        });
}

void TForm1::VirtualStringTree1FocusChanged(const QModelIndex& index) {
    const TCartoonNode* node = FCartoonModel->NodeAt(index);
    if (!node)
        return;
    // Empty fields leave the panel showing what it had.
    if (!node->Description.isEmpty())
        AdultMultInfo->setPlainText(node->Description);
    if (!node->PictureFile.isEmpty()) {
        const QPixmap picture = QPixmap::fromImage(LoadPictureAsBitmap(node->PictureFile));
        if (!picture.isNull())
            Image2->setPixmap(picture.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TForm1::btnMultSearchChange(const QString& text) {
    // The series of the foreign catalogue and the files of the AVI archive.
    const QString typed = text.toLower();
    auto filter = [&](const QModelIndex& parent) {
        for (int row = 0; row < FCartoonModel->rowCount(parent); ++row) {
            const TCartoonNode* node = FCartoonModel->NodeAt(FCartoonModel->index(row, 0, parent));
            VirtualStringTree1->setRowHidden(row, parent,
                                             !typed.isEmpty() && !node->Caption.toLower().contains(typed));
        }
    };
    // Filters the children of the first top row and of the last child of the second top row;
    // typing "ab" hides every row there whose caption lacks it, ignoring case, and empty text
    // shows them all again.
    filter(FCartoonModel->index(0, 0));
    const QModelIndex second = FCartoonModel->index(1, 0);
    const int last = FCartoonModel->rowCount(second) - 1;
    if (last >= 0)
        filter(FCartoonModel->index(last, 0, second));
}

} // namespace sonaris
