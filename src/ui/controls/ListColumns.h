#pragma once

#include <QList>

class QTreeView;

namespace sonaris {

// The name column of a list takes whatever width the other columns leave, so
// names are never cut while part of the list stands empty. The other columns
// keep the widths they are given (and the user's resizing).
void GiveSpareWidthTo(QTreeView* list, int nameColumn);

// Header clicks of these columns sort nothing: they show no sort arrow.
void SetSortableColumns(QTreeView* list, const QList<int>& columns);
// Whether a header click on the column sorts the list.
bool IsSortableColumn(const QTreeView* list, int column);

} // namespace sonaris
