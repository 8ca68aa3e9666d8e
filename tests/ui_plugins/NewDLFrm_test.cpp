// The add-download window: links found on the clipboard, the plugin column,
// and what "Начать закачку" queues.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "downloads/DownloadQueue.h"
#include "plugins/PluginLoader.h"
#include "ui/WidgetDialogs.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/NewDLFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

namespace sonaris::test {
namespace {

// Plugins are loaded from the shared plugin folder before the form is used, and they are unloaded
// only after the base teardown has cleared the queue.
class NewDLFrmTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        LoadPlugins(SHARE_PLUGIN_DIR);
    }
    void TearDown() override {
        TUiTest::TearDown();
        UnloadPlugins();
    }
    QAbstractItemModel* Rows() const { return Form.VirtualButtonTree1->model(); }
    // Collects the display text of one column, row by row, so a whole column can be compared at
    // once.
    QStringList Column(int column) const {
        QStringList texts;
        for (int row = 0; row < Rows()->rowCount(); ++row)
            texts << Rows()->index(row, column).data().toString();
        return texts;
    }
    // Checks a row through the model's check-state role, the same way a click on the check box
    // would.
    void Tick(int row) { Rows()->setData(Rows()->index(row, 0), Qt::Checked, Qt::CheckStateRole); }
    QStringList Queued() const {
        QStringList links;
        for (int row = 0; row < DownloadQueue().Count(); ++row)
            links << DownloadQueue().At(row)->SourceURL();
        return links;
    }
    TNewDLFrm Form;
};

TEST_F(NewDLFrmTest, ClipboardLinksGoToTheEditBoxOrTheList) {
    EXPECT_EQ(Form.windowTitle(), "Добавьте ссылку на закачку");
    EXPECT_FALSE(Form.Button2->isVisibleTo(&Form));
    // The cases cover a single link, which goes to the edit box with no rows. Text without a link
    // leaves both empty. Several links, in either scheme case, become rows with trailing commas,
    // periods and semicolons stripped, and file links are found as well.
    const struct {
        QString Text;
        QString Edit;
        QStringList Rows;
    } cases[] = {
        {"http://files.example/a.mp3", "http://files.example/a.mp3", {}},
        {"Ничего нет", "", {}},
        {"Смотри http://a.example/1.mp3, потом HTTPS://share.standin.invalid/file/2.\nИ ftp://b.example/x;",
         "",
         {"http://a.example/1.mp3", "HTTPS://share.standin.invalid/file/2", "ftp://b.example/x"}},
        {"file:///home/u/a.mp3 and file:///b", "", {"file:///home/u/a.mp3", "file:///b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QApplication::clipboard()->setText(c.Text);
        Form.FormShow();
        EXPECT_EQ(Form.Edit1->text(), c.Edit);
        EXPECT_EQ(Column(0), c.Rows);
    }
    // After the last case there are two rows with an empty plugin column. ShowLinksOf fills the
    // column with a plugin name only for the share link.
    EXPECT_EQ(Column(1), QStringList({"", ""}));
    Form.ShowLinksOf("http://a.example/1.mp3 http://share.standin.invalid/file/2");
    EXPECT_EQ(Column(1), QStringList({"", "Файлообменник"}));
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Rows()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(NewDLFrmTest, StartQueuesTheTickedLinksAndTheEditBoxInOrder) {
    Form.ShowLinksOf("http://a.example/1.mp3 http://b.example/2.mp3 http://share.standin.invalid/file/3");
    // Rows 2 and 0 are ticked out of order, and row 1 is toggled on and off by the two double
    // clicks. The queue must still follow row order, with the edit box link last.
    Tick(2);
    Tick(0);
    // A double click toggles the focused row.
    Form.VirtualButtonTree1->setCurrentIndex(Rows()->index(1, 0));
    Form.VirtualButtonTree1DblClick();
    Form.VirtualButtonTree1DblClick();
    Form.Edit1->setText("http://host.example");
    Form.Button1->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(Queued(), QStringList({"http://a.example/1.mp3", "http://share.standin.invalid/file/3",
                                     "http://host.example"}));
    const auto& queue = DownloadQueue();
    // The local path is DefaultPath plus the link's last path segment. A link with no path, as in
    // row 2, uses the host name.
    EXPECT_EQ(queue.At(0)->LocalPath(), AppOptions().DefaultPath + "1.mp3");
    // The share link is queued with plugin index 0, and its plugin is expected to take it over
    // only when the download starts.
    EXPECT_EQ(queue.At(1)->PluginIndex(), 0) << "the plugin takes it when it starts";
    EXPECT_EQ(queue.At(2)->LocalPath(), AppOptions().DefaultPath + "host.example");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(queue.At(row)->State(), dsQueued);
}

// Starting with nothing ticked and an empty edit box still accepts the dialog, but it queues
// nothing.
TEST_F(NewDLFrmTest, StartWithNothingChosenQueuesNothing) {
    Form.ShowLinksOf("http://a.example/1 http://b.example/2");
    Form.Button1->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(DownloadQueue().Count(), 0);
    // Registering makes the form available under the name NewDLFrm.
    RegisterNewDLFrm();
    EXPECT_TRUE(RegisteredForm("NewDLFrm")) << "\"Добавить Закачку\" opens it";
}

} // namespace
} // namespace sonaris::test
