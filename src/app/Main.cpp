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
#include "core/UiBridge.h"
#include "downloads/ListLoader.h"
#include "net/HttpClient.h"
#include "platform/DesktopShell.h"
#include "playback/AudioEngine.h"
#include "playback/SignalSound.h"
#include "standin/Demo.h"
#include "ui/WidgetDialogs.h"
#include "ui/main/MainForm.h"
#include "ui/main/SingleInstance.h"
#include "ui/options/OptionsForm.h"
#include "ui/player/Cadenzor.h"
#include "ui/player/Mpris.h"
#include "ui/popup/DownloadSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdlib>
#include <memory>

using namespace sonaris;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brenox");
    QApplication::setApplicationName("Sonaris3");
    QApplication::setApplicationDisplayName("Sonaris");
    QApplication::setApplicationVersion("3.22a");
    // Lets the desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName("ru.brenox.Sonaris");

    QCommandLineParser parser;
    parser.setApplicationDescription("Sonaris: музыка и видео ВКонтакте");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo("demo", "Демонстрация: встроенные службы вместо сайта, своя папка данных.");
    const QCommandLineOption data("data", "Папка данных программы.", "DIR");
    parser.addOptions({demo, data});
    parser.process(app);

    SetUiBridge(CreateQtUiBridge());
    SetDialogs(CreateWidgetDialogs());
    SetShell(CreateDesktopShell());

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
        if (demoServices)
            standin::FillDemoAccount(AppOptions());
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), "Sonaris", TMsgIcon::Error, mbOK);
        return 1;
    }

    TSingleInstance instance(AppOptions().DataPath);
    if (!instance.Acquire())
        return 0;
    // The folder is this program's now: clear what saves cut off last time left.
    RemoveSaveLeftovers(AppOptions().DataPath, {"Options.xml", "DLList.ls3", "SearchHistory.lst"});

    RegisterOptionsForm();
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
        instance.OnActivate = [&form] { form.BringToFront(); };
        new TMpris(*form.Player()); // media keys and the sound menu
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
    }
    SetSignalPlayer(nullptr);
    try {
        AppOptions().SaveOptions();
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), "Sonaris", TMsgIcon::Error, mbOK);
        return 1;
    }
    return code;
}
