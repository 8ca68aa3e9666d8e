// The desktop program: settings, seams, one instance per data folder, the
// main window, and the settings written last.
#include "app/DesktopDemo.h"
#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/Options.h"
#include "core/ResourcePath.h"
#include "core/SaveLeftovers.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "core/SignalWatcher.h"
#include "core/UiBridge.h"
#include "core/VideoQuality.h"
#include "core/WorkerThread.h"
#include "downloads/ListLoader.h"
#include "net/HttpClient.h"
#include "platform/DesktopShell.h"
#include "playback/AudioEngine.h"
#include "playback/SignalSound.h"
#include "plugins/PluginApi.h"
#include "plugins/PluginLoader.h"
#include "plugins/PluginSettings.h"
#include "standin/Demo.h"
#include "standin/share/ShareSite.h"
#include "ui/QtTranslations.h"
#include "ui/ReportingShell.h"
#include "ui/WidgetDialogs.h"
#include "ui/downloads/NewDLFrm.h"
#include "ui/main/MainForm.h"
#include "ui/main/SingleInstance.h"
#include "ui/options/OptionsForm.h"
#include "ui/player/Cadenzor.h"
#include "ui/player/Mpris.h"
#include "ui/popup/DownloadSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <memory>

using namespace sonaris;

namespace {

// Closes the modal window open, if any; true when there was one.
bool CloseModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->hide();
    return true;
}

// A logout's SIGTERM, Ctrl-C in the terminal that started the program or the
// terminal closing: the window closes as by its close button, so the queue,
// settings, history and layout are written. An open modal window is closed
// first and the main window follows once that window's loop has ended.
void CloseOnSignal(TForm1& form, int tries = 0) {
    if (tries < 20 && CloseModalWindow()) {
        QTimer::singleShot(50, &form, [&form, tries] { CloseOnSignal(form, tries + 1); });
        return;
    }
    form.close();
    // Also when the window was hidden in the tray and so was not the last one open.
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brenox");
    QApplication::setApplicationName("Sonaris3");
    // No display name: Qt would add it to every window title, and the titles are exactly the windows' own.
    QApplication::setApplicationVersion("3.22a");
    // Lets the desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName("ru.brenox.Sonaris");

    LoadQtTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription("Sonaris: музыка и видео ВКонтакте");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo("demo", "Демонстрация: встроенные службы вместо сайта, своя папка данных.");
    const QCommandLineOption data("data", "Папка данных программы.", "DIR");
    parser.addOptions({demo, data});
    parser.process(app);

    // Caught from the start. Before the window is up a message on screen is
    // closed and the program ends once the window would come.
    TSignalWatcher endSignals(TSignalWatcher::EndSignals());
    bool endAsked = false;
    endSignals.OnSignal = [&endAsked](int) {
        endAsked = true;
        CloseModalWindow();
    };

    SetUiBridge(CreateQtUiBridge());
    SetDialogs(CreateWidgetDialogs());
    SetShell(CreateReportingShell(CreateDesktopShell()));

    std::shared_ptr<void> demoServices;
    try {
        if (parser.isSet(demo)) {
            demoServices = StartDesktopDemo(parser.value(data));
        } else {
            SetSecretStore(CreateKeyringSecretStore("Sonaris"));
            TOptionsPlaces places = TOptionsPlaces::System();
            if (parser.isSet(data))
                places.DataOverride = QDir(parser.value(data)).absolutePath();
            InitAppOptions(places);
        }
        QDir().mkpath(AppOptions().DataPath);
        AppOptions().LoadOptions();
        UseSettingsProxyRule();
        if (demoServices) {
            standin::FillDemoAccount(AppOptions());
            SeedPluginSettings(standin::kSharePluginName, {standin::kShareLogin, standin::kSharePassword});
            KeepDemoFilesInside();
        }
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), "Sonaris", TMsgIcon::Error, mbOK);
        return 1;
    }

    TSingleInstance instance(AppOptions().DataPath);
    if (!instance.Acquire()) {
        if (instance.RefusalText().isEmpty())
            return 0;
        Dialogs().MessageBox(instance.RefusalText(), "Sonaris", TMsgIcon::Error, mbOK);
        return 1;
    }
    // The folder is this program's now: clear what saves cut off last time left.
    RemoveSaveLeftovers(AppOptions().DataPath, {"Options.xml", "DLList.ls3", "SearchHistory.lst"});

    RegisterOptionsForm();
    RegisterNewDLFrm();
    // Before any window: restored tasks find their plugin when they are made.
    const QStringList skipped = LoadPlugins();
    for (const QString& message : skipped)
        qWarning("%s", qPrintable(message));
    // The sound output for the whole run; the windows' streams and the signal
    // sounds are freed before it.
    TAudioEngine audio;
    SetSignalPlayer(
        CreateSampleSignalPlayer(audio, ResourcePath("Sound/trill.mp3"), ResourcePath("Sound/add.mp3")));
    AttachDownloadSignals();
    int code = 0;
    {
        TForm1 form;
        form.StartVersionCheck();
        if (!skipped.isEmpty())
            form.SetStatusText(skipped.join(QStringLiteral("; ")));
        TAPI::Instance().SetOnStatusText([&form](const QString& text) {
            UiBridge().PostToUi([form = QPointer<TForm1>(&form), text] {
                if (form)
                    form->SetStatusText(text);
            });
        });
        // A plugin's question about the video quality opens the quality window.
        TAPI::Instance().SetOnChooseVideoQuality(&ChooseVideoQuality);
        instance.OnActivate = [&form] { form.BringToFront(); };
        new TMpris(*form.Player()); // media keys and the sound menu
        endSignals.OnSignal = [&form](int) { CloseOnSignal(form); };
        if (endAsked)
            QTimer::singleShot(0, &form, [&form] { CloseOnSignal(form); });
        form.show();
        // Start-up measurement (bench/perf_startup.sh): leave as soon as the
        // first frame is out ("listed": and the queue is in the list),
        // saving nothing, so every run starts alike.
        if (qEnvironmentVariableIsSet("SONARIS_EXIT_AFTER_SHOW"))
            QTimer::singleShot(0, [] {
                if (qgetenv("SONARIS_EXIT_AFTER_SHOW") == "listed")
                    FinishDownloadListLoading();
                std::_Exit(0);
            });
        code = app.exec();
        instance.OnActivate = nullptr;
        endSignals.OnSignal = [](int) {};
        TAPI::Instance().SetOnStatusText(nullptr);
        TAPI::Instance().SetOnChooseVideoQuality(nullptr);
    }
    // After the window and its workers: no plugin is called from here on.
    WaitForWorkerThreads();
    UnloadPlugins();
    SetSignalPlayer(nullptr);
    try {
        AppOptions().SaveOptions();
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), "Sonaris", TMsgIcon::Error, mbOK);
        return 1;
    }
    return code;
}
