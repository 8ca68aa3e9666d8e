/*
 * A table model over TVideoFile pointers that it never deletes. AddVideos points each record's
 * Node at this model. The constructor installs the static TVideoFile::OnRemoveNode hook, which
 * casts Node back to the model and removes that row. Clear, RemoveVideo and the destructor reset
 * Node to null. Cell texts and the source icon are read from the record on every data call, and
 * sort reorders the vector and remaps persistent indexes.
 */
#include "ui/video/VideoTreeModel.h"

#include "ui/controls/Pictures.h"
#include "video/VideoFile.h"

#include <algorithm>

namespace sonaris {
namespace {

// The picture of each source in the mode images.
int SourceImage(TVideoSource source) {
    // Values not listed fall back to the same image as VKontakte.
    switch (source) {
    case vsYouTube:
        return 0;
    case vsRuTube:
        return 1;
    case vsRedTube:
        return 3;
    case vsMailRu:
        return 4;
    case vsVKontakte:
        return 2;
    }
    return 2;
}

} // namespace

TVideoTreeModel::TVideoTreeModel(QObject* parent) : QAbstractTableModel(parent) {
    // The hook is one static, so the most recently constructed model sets it, and it relies on
    // Node pointing at a TVideoTreeModel.
    TVideoFile::OnRemoveNode = [](TVideoFile& video) {
        static_cast<TVideoTreeModel*>(video.Node)->RemoveVideo(&video);
    };
}

TVideoTreeModel::~TVideoTreeModel() {
    // Node is reset so that records outliving the model do not reach it through the hook.
    for (TVideoFile* video : FRows)
        video->Node = nullptr;
}

void TVideoTreeModel::AddVideos(const std::vector<TVideoFile*>& videos) {
    if (videos.empty())
        return;
    const int first = int(FRows.size());
    // With 3 rows, adding 2 announces rows 3 to 4.
    beginInsertRows({}, first, first + int(videos.size()) - 1);
    for (TVideoFile* video : videos) {
        video->Node = this;
        FRows.push_back(video);
    }
    endInsertRows();
}

void TVideoTreeModel::Clear() {
    beginResetModel();
    for (TVideoFile* video : FRows)
        video->Node = nullptr;
    FRows.clear();
    endResetModel();
}

void TVideoTreeModel::RemoveVideo(TVideoFile* video) {
    // Node is cleared even when the record is not among the rows.
    video->Node = nullptr;
    const auto it = std::find(FRows.begin(), FRows.end(), video);
    if (it == FRows.end())
        return;
    const int row = int(it - FRows.begin());
    beginRemoveRows({}, row, row);
    FRows.erase(it);
    endRemoveRows();
}

TVideoFile* TVideoTreeModel::VideoAt(int row) const {
    // Out-of-range rows, such as -1 or the row count, give nullptr.
    return row >= 0 && row < int(FRows.size()) ? FRows[size_t(row)] : nullptr;
}

TVideoFile* TVideoTreeModel::VideoAt(const QModelIndex& index) const {
    return index.isValid() ? VideoAt(index.row()) : nullptr;
}

QModelIndex TVideoTreeModel::IndexOf(const TVideoFile* video) const {
    const auto it = std::find(FRows.begin(), FRows.end(), video);
    // The index returned always points at column 0.
    return it == FRows.end() ? QModelIndex() : index(int(it - FRows.begin()), 0);
}

void TVideoTreeModel::RepaintVideo(const TVideoFile* video) {
    const QModelIndex first = IndexOf(video);
    // The whole row, columns 0 to colCount-1, is reported changed, so the Queued icon redraws too.
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(colCount - 1));
}

void TVideoTreeModel::sort(int column, Qt::SortOrder order) {
    // A sort by any other column leaves the order unchanged.
    if (column != colTitle && column != colTime)
        return;
    auto text = [column](const TVideoFile* v) -> const QString& {
        // Both keys are compared as text, so "10:00" sorts before "9:00".
        return column == colTitle ? v->Title : v->Duration;
    };
    auto less = [&](const TVideoFile* a, const TVideoFile* b) {
        return QString::localeAwareCompare(text(a), text(b)) < 0;
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is mapped to its record before sorting and back to that record's new
    // row afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TVideoFile*> videosBefore;
    for (const QModelIndex& i : before)
        videosBefore.push_back(VideoAt(i.row()));
    if (order == Qt::AscendingOrder)
        std::stable_sort(FRows.begin(), FRows.end(), less);
    else
        std::stable_sort(FRows.begin(), FRows.end(), [&less](auto* a, auto* b) { return less(b, a); });
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex moved = IndexOf(videosBefore[size_t(i)]);
        // The new index keeps the old column.
        after << (moved.isValid() ? index(moved.row(), before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TVideoTreeModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(FRows.size());
}

int TVideoTreeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TVideoTreeModel::data(const QModelIndex& index, int role) const {
    const TVideoFile* video = VideoAt(index);
    if (!video)
        return {};
    if (role == Qt::DecorationRole && index.column() == colSource) {
        const int image = SourceImage(video->Source);
        // A queued result shows the full image; any other shows it ghosted.
        return video->Queued ? ModeImages().Image(image) : ModeImages().Ghosted(image);
    }
    // Display and tooltip give the same text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case colTitle:
        return video->Title;
    case colTime:
        return video->Duration;
    case colSize:
        return video->SizeText;
    default:
        return {};
    }
}

QVariant TVideoTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The source and download columns have no caption.
    static const char* const captions[colCount] = {"", "Название", "Время", "Размер", ""};
    return section >= 0 && section < colCount ? QString(captions[section]) : QVariant();
}

Qt::ItemFlags TVideoTreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace sonaris
