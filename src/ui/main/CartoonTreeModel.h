#pragma once

#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <vector>

namespace sonaris {

// The cartoon catalogue's rows: the skeleton of the three catalogues and
// whatever opening them added. One column, "Название сериала".
class TCartoonTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The skeleton; topImage is the picture of the top-level rows.
    TCartoonTreeModel(const QIcon& topImage, QObject* parent = nullptr);

    TCartoonNode* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TCartoonNode* node) const;
    TCartoonNode* Root() { return &FRoot; }

    // Adds the rows an opener found (sorted when it says so), its description
    // and picture; the picture also goes into the row when asked for.
    void ApplyOpening(TCartoonNode* node, const TCatalogueOpening& opening);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // By text, every level.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void SortLevel(TCartoonNode* node, Qt::SortOrder order);
    // Runs change, which reorders rows, keeping the views' indexes on their rows.
    void Reorder(const std::function<void()>& change);

    TCartoonNode FRoot;
    QIcon FTopImage;
    std::vector<QPixmap> AMPic; // row pictures, by ImageIndex
};

} // namespace sonaris
