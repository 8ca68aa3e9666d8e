/*
 * Serves a tree of TCartoonNode objects to Qt views, one column wide, with every index carrying
 * its node as the internal pointer. The constructor lays out the fixed skeleton; ApplyOpening
 * later grafts rows found by an opener under a node inside beginInsertRows/endInsertRows and, when
 * asked, sorts them through Reorder. Reorder, also used by sort, remembers which node each
 * persistent index points at and re-aims those indexes after the rows move, so selections and
 * expansion follow their rows. Row pictures are kept in AMPic and found through each node's
 * ImageIndex.
 */
#include "ui/main/CartoonTreeModel.h"

#include <QSize>
#include <algorithm>

namespace sonaris {

TCartoonTreeModel::TCartoonTreeModel(const QIcon& topImage, QObject* parent)
    : QAbstractItemModel(parent), FTopImage(topImage) {
    TCartoonNode* foreign = AddCatalogueRow(&FRoot, QStringLiteral("Зарубежные мультфильмы"),
                                            CatalogueRoot(ckForeign), ckForeign);
    foreign->ImageIndex = 0;
    // The Soviet group gets an empty address, so it is only a container; its two children carry
    // the flv and avi catalogues.
    TCartoonNode* soviet =
        AddCatalogueRow(&FRoot, QStringLiteral("Советские мультфильмы"), QString(), ckForeign);
    soviet->ImageIndex = 1;
    AddCatalogueRow(soviet, QStringLiteral("[Среднее качество, flv]"), CatalogueRoot(ckFlv), ckFlv);
    AddCatalogueRow(soviet, QStringLiteral("[Высокое качество, avi]"), CatalogueRoot(ckAvi), ckAvi);
}

TCartoonNode* TCartoonTreeModel::NodeAt(const QModelIndex& index) const {
    // Invalid indexes give null, so the hidden root never comes back from here; index and rowCount
    // substitute FRoot for that case themselves.
    return index.isValid() ? static_cast<TCartoonNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TCartoonTreeModel::IndexOf(const TCartoonNode* node) const {
    // The root and null both map to the invalid index, which views treat as the top; other nodes
    // get their row from their place among their parent's children.
    if (!node || node == &FRoot)
        return {};
    return createIndex(node->Row(), 0, const_cast<TCartoonNode*>(node));
}

void TCartoonTreeModel::ApplyOpening(TCartoonNode* node, const TCatalogueOpening& opening) {
    // A missing description keeps the current text, while a present one replaces it even when
    // empty.
    if (opening.Description)
        node->Description = *opening.Description;
    if (!opening.PictureFile.isEmpty()) {
        node->PictureFile = opening.PictureFile;
        const QPixmap picture(opening.PictureFile);
        if (opening.PictureAsRowImage && !picture.isNull()) {
            AMPic.push_back(picture.scaled(64, 82, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // Each accepted picture is appended, so the first gets index 0, the next 1 and so on;
            // dataChanged makes views redraw the row's decoration.
            node->ImageIndex = int(AMPic.size()) - 1;
            const QModelIndex at = IndexOf(node);
            emit dataChanged(at, at);
        }
    }
    if (opening.Rows.empty())
        return;
    // Rows are added and then sorted, each as the views expect it.
    TCatalogueOpening rows;
    rows.Rows = opening.Rows;
    // New rows go after the existing ones: a node with 3 children receiving 5 rows announces rows
    // 3 to 7.
    const int first = int(node->Children.size());
    beginInsertRows(IndexOf(node), first, first + int(rows.Rows.size()) - 1);
    AddOpenedRows(*node, rows);
    endInsertRows();
    // Sorting happens only after the insert is complete, as a separate layout change, because the
    // insert notice described the rows at the end.
    if (opening.SortRows)
        Reorder([node] { SortCatalogueRows(node); });
}

void TCartoonTreeModel::Reorder(const std::function<void()>& change) {
    emit layoutAboutToBeChanged();
    // Nodes are captured before change runs; afterwards IndexOf finds each one's new row, and
    // changePersistentIndexList re-aims the views' indexes there.
    const QModelIndexList before = persistentIndexList();
    std::vector<TCartoonNode*> nodes;
    for (const QModelIndex& i : before)
        nodes.push_back(NodeAt(i));
    change();
    QModelIndexList after;
    for (TCartoonNode* n : nodes)
        after << IndexOf(n);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QModelIndex TCartoonTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TCartoonNode* owner = parent.isValid() ? NodeAt(parent) : &FRoot;
    if (column != 0 || row < 0 || row >= int(owner->Children.size()))
        return {};
    return createIndex(row, 0, owner->Children[size_t(row)].get());
}

QModelIndex TCartoonTreeModel::parent(const QModelIndex& child) const {
    const TCartoonNode* node = NodeAt(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TCartoonTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const TCartoonNode* owner = parent.isValid() ? NodeAt(parent) : &FRoot;
    return int(owner->Children.size());
}

int TCartoonTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TCartoonTreeModel::data(const QModelIndex& index, int role) const {
    const TCartoonNode* node = NodeAt(index);
    if (!node)
        return {};
    const bool topLevel = node->Parent == &FRoot;
    switch (role) {
    case Qt::DisplayRole:
        return node->Text();
    case Qt::DecorationRole:
        if (topLevel)
            return FTopImage;
        if (node->ImageIndex >= 0 && node->ImageIndex < int(AMPic.size()))
            return AMPic[size_t(node->ImageIndex)];
        return {};
    case Qt::SizeHintRole:
        if (!topLevel && node->ImageIndex >= 0)
            return QSize(64, 90);
        return {};
    default:
        return {};
    }
}

QVariant TCartoonTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Название сериала");
    return {};
}

void TCartoonTreeModel::SortLevel(TCartoonNode* node, Qt::SortOrder order) {
    // stable_sort keeps rows with equal captions in their current order in both directions,
    // because descending tests c > 0 instead of negating the ascending test.
    std::stable_sort(node->Children.begin(), node->Children.end(), [order](const auto& a, const auto& b) {
        const int c = CompareCaptions(a->Text(), b->Text());
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    for (auto& child : node->Children)
        SortLevel(child.get(), order);
}

void TCartoonTreeModel::sort(int column, Qt::SortOrder order) {
    if (column == 0)
        Reorder([this, order] { SortLevel(&FRoot, order); });
}

} // namespace sonaris
