/*
 * A modal dialog that lists the client's friends and remembers which one is chosen. Each show
 * loads the friends, copies them into FRows, sorts them and rebuilds the one-column model, so tree
 * row i always shows FRows[i]. A row click sets FSelected from that mapping, and a header click
 * reverses the sort. ShowModalForm runs the dialog and copies the chosen friend's Id and Name into
 * the caller's map.
 */
#include "ui/media/FriendsForm.h"

#include "core/Dialogs.h"
#include "core/Errors.h"
#include "ui/controls/ListColumns.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/controls/WidgetLook.h"
#include "vk/VKApi.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

namespace sonaris {

TFormSelectFriend::TFormSelectFriend(QWidget* parent, TVKApi& client) : QDialog(parent), FClient(client) {
    setObjectName("FormSelectFriend");
    setWindowTitle("Выбор друга");

    FModel = new QStandardItemModel(0, 1, this);
    FModel->setHorizontalHeaderLabels({"Имя"});
    vbtFriends = new TVirtualButtonTree(this);
    vbtFriends->setObjectName("vbtFriends");
    vbtFriends->setModel(FModel);
    vbtFriends->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbtFriends->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GiveSpareWidthTo(vbtFriends, 0);
    vbtFriends->header()->setSortIndicatorShown(true);
    vbtFriends->header()->setSectionsClickable(true);
    // Clicking a header section reverses the name order.
    connect(vbtFriends->header(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(c); });
    connect(vbtFriends, &QTreeView::clicked, this, [this] { vbtFriendsClick(); });

    Button1 = new QPushButton("Выбрать", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    // "Выбрать" only closes the dialog; the choice is already held in FSelected.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vbtFriends);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(240, 360);
}

void TFormSelectFriend::showEvent(QShowEvent* event) {
    CentreOnParent(this);
    QDialog::showEvent(event);
    // Friends are loaded again on every show, after the base class has handled the event.
    FormShow();
}

void TFormSelectFriend::hideEvent(QHideEvent* event) {
    // FSelected is not cleared here, so ShowModalForm can still read the choice after exec has
    // hidden the dialog.
    FModel->removeRows(0, FModel->rowCount());
    FRows.clear();
    QDialog::hideEvent(event);
}

void TFormSelectFriend::FormShow() {
    FModel->removeRows(0, FModel->rowCount());
    bool failed = false;
    try {
        // Can throw ESonarisError part-way through the list.
        FClient.LoadFriends();
    } catch (const ESonarisError& e) {
        failed = true;
        // The friends read before the bad entry are still listed.
        Dialogs().MessageBox(e.Message(), windowTitle(), TMsgIcon::Error, mbOK);
    }
    // Copied even after a failure, so any friends read before the error are still shown.
    FRows = FClient.Friends();
    // The empty-list status is only reported when no error box has already been shown.
    if (FRows.empty() && !failed && FClient.OnStatusText)
        FClient.OnStatusText(QStringLiteral("Список друзей пуст."));
    // Every show starts in ascending order, whatever the order was before.
    Sort(Qt::AscendingOrder);
    FSelected.reset();
    // The first row is preselected, so pressing OK without a click returns the first friend in
    // sorted order.
    if (!FRows.empty())
        FSelected = FRows.front();
}

void TFormSelectFriend::Sort(Qt::SortOrder order) {
    FOrder = order;
    // Names compare as Unicode text with their letter case.
    std::stable_sort(FRows.begin(), FRows.end(), [order](const TVKFriend& a, const TVKFriend& b) {
        // Case-sensitive comparison goes by character codes, so ascending "Boris" comes before
        // "anna" because 'B' is below 'a'.
        const int c = QString::compare(a.Name, b.Name, Qt::CaseSensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The model is rebuilt from the sorted rows to keep row i matched to FRows[i].
    FModel->removeRows(0, FModel->rowCount());
    for (const TVKFriend& f : FRows) {
        auto* item = new QStandardItem(f.Name);
        item->setEditable(false);
        FModel->appendRow(item);
    }
    vbtFriends->header()->setSortIndicator(0, order);
}

void TFormSelectFriend::HeaderClick(int column) {
    if (column != 0)
        return;
    Sort(FOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TFormSelectFriend::vbtFriendsClick() {
    const QModelIndex focused = vbtFriends->currentIndex();
    // Rows past the end of FRows are ignored, and so is a click with no current index.
    if (focused.isValid() && focused.row() < int(FRows.size()))
        FSelected = FRows[focused.row()];
}

int TFormSelectFriend::ShowModalForm(QWidget* parent, QVariantMap& data, TVKApi& client) {
    TFormSelectFriend form(parent, client);
    // On cancel the caller's map is left unchanged.
    if (form.exec() != QDialog::Accepted)
        return mrCancel;
    // With an empty friend list the result is still mrOk but the map gets no "Id", which callers
    // must check.
    if (auto chosen = form.SelectedFriend()) {
        data["Id"] = chosen->Id;
        data["Name"] = chosen->Name;
    }
    return mrOk;
}

} // namespace sonaris
