#pragma once

#include "UiTestSupport.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "downloads/DownloadQueue.h"
#include "standin/Demo.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "support/TestSeams.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/MainForm.h"
#include "ui/main/WindowLayout.h"
#include "vk/VKApi.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <tuple>

namespace sonaris::test {

// The demo services for the whole test program, a fresh data folder per test
// with the demo account stored (so logins are silent), and scripted dialogs.
class DemoFixture : public ::testing::Test {
public:
    static inline std::shared_ptr<standin::TStandIn> Services;

protected:
    static void SetUpTestSuite() { Services = standin::StartDemoServices(); }
    static void TearDownTestSuite() { Services.reset(); }

    void SetUp() override {
        Options = &InitTestOptions(Dir);
        SetLayoutSettingsFile(Dir.filePath("Settings.ini"));
        const standin::TDemoAccount& account = standin::TDemoCatalogue::Instance().Account();
        Options->VKLogin = account.Email;
        Options->VKPass = account.Password;
        Options->SaveAudioPass = true;
        Options->AutoBitrate = true;
        ScriptedDialogs().Clear();
        Services->ClearFaults();
        Services->ClearRequests();
    }

    void TearDown() override { SetLayoutSettingsFile(QString()); }

    QStringList Messages() const {
        QStringList texts;
        for (const auto& a : ScriptedDialogs().Asked())
            if (a.Kind == "MessageBox")
                texts << a.Text;
        return texts;
    }

    static QString FirstArtist() { return standin::TDemoCatalogue::Instance().Songs().front().Artist; }

    QTemporaryDir Dir;
    TOptions* Options = nullptr;
};

// A click on a list's cell as the mouse makes it: moved onto the cell,
// pressed, released.
inline void ClickCell(QTreeView* tree, int row, int column) {
    const QPoint at = tree->visualRect(tree->model()->index(row, column)).center();
    QWidget* viewport = tree->viewport();
    for (auto [type, button, buttons] :
         {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// A shown main window on top of the demo fixture.
class MainWindowFixture : public DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        DownloadQueue().Clear();
        OpenForm();
    }

    void TearDown() override {
        CloseForm();
        DownloadQueue().Clear();
        DemoFixture::TearDown();
    }

    void OpenForm() {
        Form = std::make_unique<TForm1>();
        Form->show();
        QApplication::processEvents();
    }

    void CloseForm() {
        if (!Form)
            return;
        // A running search ends before the window goes, as at a real close.
        WaitFor([this] { return !Form->VClient() || !Form->VClient()->SearchThread(); }, 20000);
        Form->close();
        Form.reset();
    }

    template <typename T> T* Find(const char* name) const { return Form->findChild<T*>(name); }
    QComboBox* SearchText() const { return Find<QComboBox>("SearchText"); }

    // The demo search for the first artist, its first track made current.
    void SearchAndSelectFirstTrack() {
        const QString query = FirstArtist();
        Search(query);
        ASSERT_TRUE(WaitSearchEnd(query));
        auto* tree = Find<TVirtualButtonTree>("AudioTree");
        tree->setCurrentIndex(tree->model()->index(0, 0));
    }

    void Search(const QString& query) {
        SearchText()->setCurrentText(query);
        Form->SearchButtonClick();
    }

    bool WaitSearchEnd(const QString& query) {
        return WaitFor([&] { return Form->StatusText() == "Поиск по запросу \"" + query + "\" завершен."; },
                       20000);
    }

    // The site's search answers wait delayMs (times: how many of them, -1 all).
    void SlowSearches(int delayMs, int times = -1) {
        standin::TFault slow;
        slow.Host = ServiceHosts().Host(hkVKSite);
        slow.PathPrefix = "/gsearch.php";
        slow.Times = times;
        slow.DelayMs = delayMs;
        Services->AddFault(slow);
    }

    QStringList History() const {
        QStringList h;
        for (int i = 0; i < SearchText()->count(); ++i)
            h << SearchText()->itemText(i);
        return h;
    }

    std::unique_ptr<TForm1> Form;
};

} // namespace sonaris::test
