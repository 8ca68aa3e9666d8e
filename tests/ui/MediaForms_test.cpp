/*
 * Exercises the friend picker and the media window against the demo services. The picker fills its
 * tree with the demo catalogue's friends, sorted by name, and a header click reverses that order.
 * Hiding the picker empties the tree and showing it refills it, yet the friends page is requested
 * only once, as counted from the recorded requests. A 404 on that page leaves the tree empty and
 * puts a message in the status line. The media window passes each command's address to the
 * callback it was built with and then hides, but it stays open and searches nothing when a prompt
 * gives no id or no friend.
 */
#include "MainWindowFixture.h"

#include "core/ServiceHosts.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/media/FriendsForm.h"
#include "ui/media/SSForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

namespace sonaris::test {
namespace {

using MediaForms = DemoFixture;

// Counts the recorded requests to the site host whose path equals "/friends.php". Each comparison
// adds 0 or 1, so requests to other paths on that host are not counted.
int FriendRequests() {
    int n = 0;
    for (const auto& r : DemoFixture::Services->RequestsTo(ServiceHosts().Host(hkVKSite)))
        n += r.Path == "/friends.php";
    return n;
}

TEST_F(MediaForms, TheFriendPickerListsFriendsSortedAndReadsThemOncePerRun) {
    TVKApi client;
    TFormSelectFriend picker(nullptr, client);
    picker.show();
    auto* tree = picker.findChild<TVirtualButtonTree*>("vbtFriends");
    const int count = tree->model()->rowCount();
    ASSERT_EQ(count, int(standin::TDemoCatalogue::Instance().Friends().size()));
    QStringList names;
    for (int r = 0; r < count; ++r)
        names << tree->model()->index(r, 0).data().toString();
    QStringList expected = names;
    // QString's operator< compares UTF-16 code units, so the tree has to sort the same way and not
    // by locale rules.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a < b; });
    EXPECT_EQ(names, expected);
    // The first row is already selected when the picker is shown, so a friend is available before
    // any click.
    ASSERT_TRUE(picker.SelectedFriend());
    EXPECT_EQ(picker.SelectedFriend()->Name, names.first());

    picker.HeaderClick(0);
    // After the header click reverses the order, the name that came last alphabetically heads the
    // list.
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), names.last());
    tree->setCurrentIndex(tree->model()->index(1, 0));
    picker.vbtFriendsClick();
    // Row 1 of the reversed list is the second-to-last name of the sorted list. With five friends,
    // that is names[3].
    EXPECT_EQ(picker.SelectedFriend()->Name, names[count - 2]);

    picker.hide();
    EXPECT_EQ(tree->model()->rowCount(), 0);
    picker.show();
    EXPECT_EQ(tree->model()->rowCount(), count);
    // Two shows cause a single request, so the second fill reuses what the first one read.
    EXPECT_EQ(FriendRequests(), 1);
}

TEST_F(MediaForms, AnEmptyFriendListIsToldInTheStatusLine) {
    standin::TFault none;
    none.Host = ServiceHosts().Host(hkVKSite);
    none.PathPrefix = "/friends.php";
    none.Status = 404;
    // The fault makes the friends page answer 404, and the picker treats that as an empty list.
    Services->AddFault(none);
    TVKApi client;
    QStringList statuses;
    client.OnStatusText = [&statuses](const QString& text) { statuses << text; };
    TFormSelectFriend picker(nullptr, client);
    picker.show();
    EXPECT_EQ(picker.findChild<TVirtualButtonTree*>("vbtFriends")->model()->rowCount(), 0);
    EXPECT_TRUE(statuses.contains("Список друзей пуст.")) << statuses.join(" | ").toStdString();
    EXPECT_FALSE(picker.SelectedFriend());
}

TEST_F(MediaForms, TheMediaWindowRunsItsCommandsAndStaysOpenOnAnEmptyId) {
    QStringList searches;
    TFormSS window(nullptr, [&searches](const QString& address) { searches << address; });
    window.show();
    EXPECT_EQ(window.windowTitle(), "Медиа ВКонтакте");
    EXPECT_EQ(window.findChild<QToolButton*>("SpeedButton1")->text(), "Мои Аудио");
    EXPECT_TRUE(window.findChild<QLabel*>("LinkLabel1")->text().contains("сообщите нам"));

    // An empty answer to the id prompt must neither search nor close the window.
    ScriptedDialogs().AnswerText("");
    window.findChild<QToolButton*>("SpeedButton3")->click();
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_TRUE(window.isVisible());

    ScriptedDialogs().AnswerModal([](QVariantMap&) { return int(mrOk); }); // OK without a friend
    window.findChild<QToolButton*>("SpeedButton5")->click();
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_TRUE(window.isVisible());

    ScriptedDialogs().AnswerText("77");
    window.findChild<QToolButton*>("SpeedButton6")->click();
    // Exactly one address is recorded, built from the id that was typed.
    EXPECT_EQ(searches, QStringList{TVKApi::UserVideoAddress("77")});
    EXPECT_FALSE(window.isVisible());

    window.show();
    // Own audio asks for nothing, so its address goes straight to the callback and the window
    // hides.
    window.findChild<QToolButton*>("SpeedButton1")->click();
    EXPECT_EQ(searches.last(), TVKApi::OwnAudioAddress());
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace sonaris::test
