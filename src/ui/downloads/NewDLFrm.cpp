/*
 * A dialog that collects download links and queues them. ShowLinksOf pulls links out of a text,
 * usually the clipboard's through FormShow. A single link goes into the edit box. Several links
 * become unchecked rows in a two-column model, each with the name of the plugin that takes it.
 * Double-clicking a row toggles its check. Button1Click queues every checked row and then the
 * trimmed edit-box text, and closes the dialog as accepted. RegisterNewDLFrm exposes the dialog
 * under a form name that returns mrOk or mrCancel.
 */
#include "ui/downloads/NewDLFrm.h"

#include "core/Dialogs.h"
#include "downloads/AddLinks.h"
#include "plugins/PluginHost.h"
#include "ui/WidgetDialogs.h"
#include "ui/controls/VirtualButtonTree.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace sonaris {

TNewDLFrm::TNewDLFrm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewDLFrm");
    setWindowTitle("Добавьте ссылку на закачку");
    resize(424, 249);

    Label1 = new QLabel("Ссылка:", this);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(Label1);
    linkRow->addWidget(Edit1, 1);

    // Column 0 holds the link with its check box. Column 1 holds the plugin name.
    FRows = new QStandardItemModel(0, 2, this);
    FRows->setHorizontalHeaderLabels({"Ссылка", "Плагин"});
    VirtualButtonTree1 = new TVirtualButtonTree(this);
    VirtualButtonTree1->setObjectName("VirtualButtonTree1");
    VirtualButtonTree1->setModel(FRows);
    VirtualButtonTree1->setRootIsDecorated(false);
    VirtualButtonTree1->setUniformRowHeights(true);
    VirtualButtonTree1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VirtualButtonTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualButtonTree1->setColumnWidth(0, 250);
    VirtualButtonTree1->setColumnWidth(1, 80);
    connect(VirtualButtonTree1, &QTreeView::doubleClicked, this, &TNewDLFrm::VirtualButtonTree1DblClick);

    Button1 = new QPushButton("Начать закачку", this);
    Button1->setObjectName("Button1");
    // As the default button, Enter in the edit box also triggers the start action.
    Button1->setDefault(true);
    Button2 = new QPushButton("Закачать позже", this);
    Button2->setObjectName("Button2");
    // Button2 is created and laid out, but it stays hidden and has no handler.
    Button2->hide();
    connect(Button1, &QPushButton::clicked, this, &TNewDLFrm::Button1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(linkRow);
    layout->addWidget(VirtualButtonTree1, 1);
    layout->addLayout(buttons);
}

// A clipboard with no text is treated as an empty string, which leaves both the edit box and the
// table empty.
void TNewDLFrm::FormShow() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ShowLinksOf(data && data->hasText() ? data->text() : QString());
}

// Clears the earlier content first, so repeated calls do not add up rows.
void TNewDLFrm::ShowLinksOf(const QString& text) {
    Edit1->clear();
    FRows->removeRows(0, FRows->rowCount());
    const QStringList links = FindLinks(text);
    // Exactly one link goes into the edit box and no table row is made. Zero links leave
    // everything empty. Two or more fill the table and leave the edit box blank.
    if (links.size() == 1) {
        Edit1->setText(links.first());
        return;
    }
    // With no plugin host, or when FindPlugin returns a negative index, the plugin column stays
    // empty.
    IPluginHost* host = PluginHost();
    for (const QString& link : links) {
        auto* address = new QStandardItem(link);
        address->setCheckable(true);
        address->setCheckState(Qt::Unchecked);
        const int plugin = FindPlugin(link);
        auto* name = new QStandardItem(plugin >= 0 && host ? host->GetInfo(plugin, 0) : QString());
        name->setTextAlignment(Qt::AlignCenter);
        FRows->appendRow({address, name});
    }
}

// Acts on the current row, not the clicked cell. item() returns null for an invalid index, which
// the check skips.
void TNewDLFrm::VirtualButtonTree1DblClick() {
    QStandardItem* row = FRows->item(VirtualButtonTree1->currentIndex().row(), 0);
    if (row)
        row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Links are queued in table order, and the edit-box link comes last. An empty or all-space edit
// box adds nothing, and the dialog is accepted even when nothing was queued.
void TNewDLFrm::Button1Click() {
    for (int i = 0; i < FRows->rowCount(); ++i)
        if (FRows->item(i, 0)->checkState() == Qt::Checked)
            QueueLink(FRows->item(i, 0)->text());
    const QString link = Edit1->text().trimmed();
    if (!link.isEmpty())
        QueueLink(link);
    accept();
}

// The dialog is modal and lives on the stack for the call. The QVariantMap argument is not used.
void RegisterNewDLFrm() {
    RegisterForm("NewDLFrm", [](QWidget* parent, QVariantMap&) {
        TNewDLFrm form(parent);
        form.FormShow();
        return form.exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
}

} // namespace sonaris
