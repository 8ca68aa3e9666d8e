// The whole way of a track on the demo services: found in the music list,
// double-clicked, probed, chosen in the bitrate window, downloaded, announced.
#include "UiTestEnv.h"

#include "catalogue/VKAudio.h"
#include "core/Options.h"
#include "downloads/DownloadQueue.h"
#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/bitrate/BitrateForm.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/main/MainForm.h"
#include "ui/main/WindowLayout.h"
#include "ui/popup/PopupForm.h"
#include "vk/VKApi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace sonaris::test {
namespace {

class TrackFromMusicListTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        FServices = standin::StartDemoServices();
        TOptions& o = AppOptions();
        const standin::TDemoAccount& account = standin::TDemoCatalogue::Instance().Account();
        o.VKLogin = account.Email;
        o.VKPass = account.Password;
        o.SaveAudioPass = true;
        o.AutoBitrate = false;
        o.AudioPath = Dir() + "Music/";
        QDir().mkpath(o.AudioPath);
        // The desktop dialogs, so the real bitrate window opens; any other
        // window that comes up is a failure and is closed so the test goes on.
        SetDialogs(CreateWidgetDialogs());
        SetLayoutSettingsFile(Dir() + "Settings.ini"); // the user's own layout stays untouched
        FForm = std::make_unique<TForm1>();
        FForm->show();
    }
    void TearDown() override {
        FForm->close();
        FForm.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TPopupFrm*>(w))
                w->close();
        WaitFor([] { return TPopupFrm::OpenPopupCount() == 0; });
        SetDialogs(std::make_unique<TScriptedDialogs>());
        SetLayoutSettingsFile(QString());
        TUiTest::TearDown();
        FServices.reset();
    }

    std::shared_ptr<standin::TStandIn> FServices;
    std::unique_ptr<TForm1> FForm;
};

TEST_F(TrackFromMusicListTest, DoubleClickedTrackEndsAsAFinishedFile) {
    const QString query = standin::TDemoCatalogue::Instance().Songs().front().Artist;
    FForm->findChild<QComboBox*>("SearchText")->setCurrentText(query);
    FForm->SearchButtonClick();
    auto* tree = FForm->findChild<TVirtualButtonTree*>("AudioTree");
    ASSERT_NE(tree, nullptr);
    auto* model = qobject_cast<TAudioTreeModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(
        WaitFor([&] { return FForm->VClient()->SearchThread() == nullptr && model->rowCount() > 0; }, 30000));

    // The track with the most uploads, so the bitrate has something to choose from.
    int row = 0;
    for (int r = 1; r < model->rowCount(); ++r)
        if (model->TrackAt(r)->FileCount() > model->TrackAt(row)->FileCount())
            row = r;
    TVKAudio* track = model->TrackAt(row);
    ASSERT_GE(track->FileCount(), 2);

    QString chosenText;
    QStringList others;
    auto* poll = new QTimer(FForm.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* form = qobject_cast<TFormBitrate*>(modal);
        if (!form) {
            others << modal->windowTitle();
            modal->close();
            return;
        }
        EXPECT_EQ(form->windowTitle(), track->Artist() + " - " + track->Title());
        // Take the last item, whatever the preselection.
        form->ComboBox1->setCurrentIndex(form->ComboBox1->count() - 1);
        chosenText = form->ComboBox1->currentText();
        form->Button2->click();
    });
    poll->start(20);

    tree->setCurrentIndex(model->index(row, 1));
    FForm->AudioTreeDblClick();
    ASSERT_EQ(DownloadQueue().Count(), 1);
    const auto task = DownloadQueue().At(0);
    AppOptions().DownloadsRunning = true; // the main window's timer takes it from here
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone || task->State() == dsError; }, 60000))
        << task->StatusText().toStdString();
    poll->stop();
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
    ASSERT_EQ(task->State(), dsDone) << task->StatusText().toStdString();
    ASSERT_FALSE(chosenText.isEmpty());
    // The chosen bitrate replaced the placeholder in the name.
    const QString bitrate = chosenText.section(' ', 0, 0);
    EXPECT_TRUE(task->LocalPath().contains("[" + bitrate + "]")) << task->LocalPath().toStdString();
    EXPECT_TRUE(task->LocalPath().startsWith(AppOptions().AudioPath));
    EXPECT_GT(QFileInfo(task->LocalPath()).size(), 0);
    EXPECT_TRUE(WaitFor([] { return TPopupFrm::OpenPopupCount() == 1; }));
}

} // namespace
} // namespace sonaris::test
