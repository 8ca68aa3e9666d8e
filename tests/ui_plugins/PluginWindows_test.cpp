// The plugins as the windows show them: the picture lists, the link popup,
// the options window's plugin page and the plugin settings window against the
// stand-in's file-sharing site.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "plugins/PluginLoader.h"
#include "plugins/PluginSettings.h"
#include "standin/Demo.h"
#include "standin/share/ShareSite.h"
#include "support/TestSeams.h"
#include "ui/options/OptionsForm.h"
#include "ui/plugins/PlgFrm.h"
#include "ui/plugins/PluginImages.h"
#include "ui/popup/PopupForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace sonaris::test {
namespace {

// Each test loads the plugins from SHARE_PLUGIN_DIR after the base setup and then resets the
// picture lists. The tests below expect that, after this, the lists hold the default picture at
// index 0 and the one plugin's picture at index 1. TearDown unloads the plugins and resets the
// lists again, so no picture carries over to the next test.
class PluginWindowsTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        LoadPlugins(SHARE_PLUGIN_DIR);
        ResetPluginImages();
    }
    void TearDown() override {
        TUiTest::TearDown();
        UnloadPlugins();
        ResetPluginImages();
    }
};

// The left half of the source is black and the right half white, so the 16-pixel copy has a single
// column where the two colours blend. The test checks that column and its two neighbours.
TEST(PluginImages, SixteenPixelCopyIsBilinearOnTheGivenGrid) {
    QImage source(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            source.setPixel(x, y, x < 16 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage small = ScaleTo16(source);
    ASSERT_EQ(small.size(), QSize(16, 16));
    // Pixel x reads source x * 31 / 16: 7 -> 13.56 (black), 8 -> 15.5 (half way), 9 -> 17.44 (white).
    EXPECT_EQ(small.pixel(7, 3), qRgb(0, 0, 0));
    // Source x 15.5 lies half way between column 15 (0) and column 16 (255), which gives 127.5;
    // the expected value is 128.
    EXPECT_EQ(small.pixel(8, 3), qRgb(128, 128, 128));
    EXPECT_EQ(small.pixel(9, 3), qRgb(255, 255, 255));
}

// The one loaded plugin has ImageIndex 1, so each list holds two pictures: the default at index 0
// and the plugin's at index 1.
TEST_F(PluginWindowsTest, PicturesFollowTheImageIndexes) {
    ASSERT_EQ(PluginHost()->Count(), 1);
    ASSERT_EQ(PluginHost()->ImageIndex(0), 1);
    ASSERT_EQ(PluginLargeImages().Count(), 2);
    ASSERT_EQ(PluginSmallImages().Count(), 2);
    // The default picture: white is see-through in both sizes.
    EXPECT_EQ(qAlpha(PluginLargeImages().Image(0).toImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(PluginSmallImages().Image(0).toImage().pixel(0, 0)), 0);
    // The plugin's: its top-left colour is see-through in the large one only.
    const QImage large = PluginLargeImages().Image(1).toImage();
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
    // The centre of the large picture stays opaque, so only the colour of the top-left pixel is
    // keyed out, not the whole picture.
    EXPECT_EQ(qAlpha(large.pixel(16, 16)), 255);
    // Unlike the large copy, the 16-pixel copy keeps its corner opaque.
    EXPECT_EQ(qAlpha(PluginSmallImages().Image(1).toImage().pixel(0, 0)), 255);
}

// The popup option is switched on before a share-site file link is shown. The popup's RichView1
// must then carry the same large picture that ImageIndex(0) points to.
TEST_F(PluginWindowsTest, LinkPopupShowsThePluginsLargePicture) {
    AppOptions().UsePopupSignal = true;
    TPopupFrm* popup = ShowLinkPopup(standin::ShareFileLink(1), 60000);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->RichView1->isVisible());
    EXPECT_EQ(popup->RichView1->pixmap().toImage(), PluginLargeImages().Image(1).toImage());
    popup->close();
}

// The options window's plugin tree has one row per loaded plugin. With one plugin loaded, its
// three text columns, its row height of 36 and its icon are all checked.
TEST_F(PluginWindowsTest, OptionsPageListsThePlugins) {
    TOptionsFrm form;
    const QTreeWidget* tree = form.findChild<QTreeWidget*>("PluginsTree");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = tree->topLevelItem(0);
    EXPECT_EQ(QStringList({row->text(0), row->text(1), row->text(2)}),
              QStringList({"Файлообменник", "1.0", "Brenox"}));
    EXPECT_EQ(row->sizeHint(0).height(), 36);
    EXPECT_FALSE(row->icon(0).isNull());
}

// Demo services are started so the check button has a site to ask. In each row the test fills the
// fields, clicks check, and waits for the button to come back before it reads the status. An empty
// login gives the no-authorisation status rather than an error. A wrong password gives an
// authorisation error. The right pair gives success.
TEST_F(PluginWindowsTest, SettingsWindowChecksAndAppliesTheAccount) {
    const auto services = standin::StartDemoServices();
    TPlgFrm form(0);
    EXPECT_EQ(form.windowTitle(), "Настройки плагина");
    EXPECT_EQ(form.PluginName->text(), "Файлообменник");
    const struct {
        QString Login;
        QString Password;
        QString Status;
    } checks[] = {
        {"", "", "Без авторизации"},
        {standin::kShareLogin, "не тот", "Ошибка авторизации"},
        {standin::kShareLogin, standin::kSharePassword, "Данные верны"},
    };
    for (const auto& c : checks) {
        form.EditLogin->setText(c.Login);
        form.EditPass->setText(c.Password);
        form.btnCheck->click();
        // The button is disabled straight after the click and re-enabled only when the check has
        // ended, so a second check cannot start while one is running.
        EXPECT_FALSE(form.btnCheck->isEnabled()) << "one check at a time";
        ASSERT_TRUE(WaitFor([&] { return form.btnCheck->isEnabled(); }, 10000));
        EXPECT_EQ(form.AuthStatus->text(), c.Status);
    }
    // Apply stores whatever the fields hold at that moment. After the loop, that is the correct
    // login and password from the last row.
    form.btnApply->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(LoadPluginSettings("Файлообменник"),
              TPluginCredentials({standin::kShareLogin, standin::kSharePassword}));
    // Opened again, the window shows the saved account.
    TPlgFrm again(0);
    EXPECT_EQ(again.EditLogin->text(), standin::kShareLogin);
    EXPECT_EQ(again.EditPass->text(), standin::kSharePassword);
}

} // namespace
} // namespace sonaris::test
