/*
 * Fills the plugin tree from the plugin host, one row per plugin, and opens that plugin's settings
 * dialog on a double click.
 */
#include "ui/plugins/PluginsPage.h"

#include "plugins/PluginHost.h"
#include "ui/plugins/PlgFrm.h"
#include "ui/plugins/PluginImages.h"

#include <QTreeWidget>

namespace sonaris {

void FillPluginsTree(QTreeWidget* tree) {
    tree->clear();
    tree->setIconSize(QSize(32, 32));
    IPluginHost* host = PluginHost();
    for (int i = 0; host && i < host->Count(); ++i) {
        auto* row =
            new QTreeWidgetItem(tree, {host->GetInfo(i, 0), host->GetInfo(i, 1), host->GetInfo(i, 2)});
        row->setIcon(0, PluginLargeImages().Image(host->ImageIndex(i)));
        row->setSizeHint(0, QSize(0, 36));
        // The plugin's index is stored in the row itself, and the double click reads it from
        // there.
        row->setData(0, Qt::UserRole, i);
    }
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [tree](QTreeWidgetItem* row) {
        TPlgFrm::ShowModalForm(row->data(0, Qt::UserRole).toInt(), tree->window());
    });
}

} // namespace sonaris
