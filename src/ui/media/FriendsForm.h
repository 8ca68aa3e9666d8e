#pragma once

#include "vk/VKTypes.h"

#include <QDialog>
#include <QVariantMap>
#include <optional>
#include <vector>

class QPushButton;
class QStandardItemModel;

namespace sonaris {

class TVKApi;
class TVirtualButtonTree;

// "Выбор друга": the user's friends, read once a run, sorted by name. Reached
// as Dialogs().ShowModal("FormSelectFriend", data); on OK with a friend chosen,
// data holds its "Id" and "Name".
class TFormSelectFriend : public QDialog {
    Q_OBJECT
public:
    TFormSelectFriend(QWidget* parent, TVKApi& client);

    std::optional<TVKFriend> SelectedFriend() const { return FSelected; }

    void FormShow();
    void vbtFriendsClick();
    void HeaderClick(int column);

    static int ShowModalForm(QWidget* parent, QVariantMap& data, TVKApi& client);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Sort(Qt::SortOrder order);

    TVKApi& FClient;
    std::vector<TVKFriend> FRows; // row i of the tree shows FRows[i]
    std::optional<TVKFriend> FSelected;
    Qt::SortOrder FOrder = Qt::AscendingOrder;
    TVirtualButtonTree* vbtFriends = nullptr;
    QStandardItemModel* FModel = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace sonaris
