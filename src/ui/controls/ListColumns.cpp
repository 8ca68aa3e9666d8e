/*
 * Column helpers for tree lists. The sortable set is stored as a dynamic property on the view, so
 * no subclass is needed to remember it.
 */
#include "ui/controls/ListColumns.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVariant>

namespace sonaris {
namespace {

constexpr const char* kSortableProperty = "SortableColumns";

} // namespace

void GiveSpareWidthTo(QTreeView* list, int nameColumn) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
}

void SetSortableColumns(QTreeView* list, const QList<int>& columns) {
    list->setProperty(kSortableProperty, QVariant::fromValue(columns));
}

bool IsSortableColumn(const QTreeView* list, int column) {
    const QVariant columns = list->property(kSortableProperty);
    // When the property was never set, every column counts as sortable. When an empty list was
    // set, no column is sortable.
    return !columns.isValid() || columns.value<QList<int>>().contains(column);
}

} // namespace sonaris
