// Feeds arbitrary bytes to the reader of the download list "DLList.ls3". What
// it loads is written and read again: the second reading must give the same
// tasks and no damaged-file message.
#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace sonaris;

namespace {

// Counts the damaged-list message and answers Cancel.
class TCountingDialogs final : public TDialogs {
public:
    // Each call counts one message and answers Cancel, so the loader's damaged-list question never
    // blocks and is never confirmed.
    int MessageBox(const QString&, const QString&, TMsgIcon, int) override {
        ++Messages;
        return mbCancel;
    }
    // The program's other questions all get an empty or declining answer, so a run never waits for
    // input.
    bool InputBox(const QString&, const QString&, QString&) override { return false; }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<int> ChooseFile(const TBitrateQuestion&) override { return std::nullopt; }
    std::optional<int> ChooseVideoQuality(const TVideoQualityQuestion&) override { return std::nullopt; }
    bool LogIn(const TLoginQuestion&) override { return false; }
    int ShowModal(const QString&, QVariantMap&) override { return mrCancel; }
    // Reset to 0 by the fuzz target before each load, so it holds the messages of that one load
    // only.
    int Messages = 0;
};

// The task fields compared between the first and the second reading; the defaulted == compares all
// four.
struct TSeen {
    QString Path, Url;
    qint64 Size;
    TDLState State;
    bool operator==(const TSeen&) const = default;
};

// Keeps the queue's order, so a second reading that reorders the tasks also counts as different.
std::vector<TSeen> Loaded() {
    std::vector<TSeen> seen;
    for (int i = 0; i < DownloadQueue().Count(); ++i) {
        const TDLInfo& task = *DownloadQueue().At(i);
        seen.push_back({task.LocalPath(), task.SourceURL(), task.Size(), task.State()});
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Not owning: SetDialogs holds the object; the pointer is set once inside the initializer
    // below.
    static TCountingDialogs* dialogs = nullptr;
    // Runs once per process. It makes a QCoreApplication only when none exists, and puts every
    // options place under a folder named by the process id, so parallel fuzzing processes use
    // separate files.
    static const QString folder = [] {
        static int argc = 1;
        static char name[] = "fuzz_dllist";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        SetSecretStore(CreateMemorySecretStore());
        // For process 4242 this is "<temp>/sonaris-fuzz-dllist-4242/"; the trailing slash lets
        // file names be appended directly.
        const QString dir = QDir::tempPath() + QStringLiteral("/sonaris-fuzz-dllist-%1/").arg(getpid());
        TOptionsPlaces places;
        places.ExeDir = dir + "exe/";
        places.DataOverride = dir + "data/";
        places.DownloadDir = dir + "downloads/";
        places.SettingsFile = dir + "registry.ini";
        InitAppOptions(places);
        QDir().mkpath(dir);
        // The raw pointer is taken before the move, because after it `counting` is empty.
        auto counting = std::make_unique<TCountingDialogs>();
        dialogs = counting.get();
        SetDialogs(std::move(counting));
        return dir;
    }();
    const QString path = folder + QStringLiteral("DLList.ls3");
    {
        // Scoped so the file is closed, with its bytes written, before LoadDownloadList reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The queue outlives each input, so it and the message count are emptied before every load.
    DownloadQueue().Clear();
    dialogs->Messages = 0;
    const TListLoad result = LoadDownloadList(path);
    // A Damaged result and exactly one message must come together; either one without the other
    // aborts.
    if ((result == TListLoad::Damaged) != (dialogs->Messages == 1))
        std::abort();
    const std::vector<TSeen> first = Loaded();
    // The loaded tasks overwrite the input file, and a second load must then be Ok, silent and
    // give the same tasks.
    if (!SaveDownloadList(path))
        std::abort();
    DownloadQueue().Clear();
    dialogs->Messages = 0;
    if (LoadDownloadList(path) != TListLoad::Ok || dialogs->Messages != 0 || Loaded() != first)
        std::abort();
    // Leaves the queue empty for the next input.
    DownloadQueue().Clear();
    return 0;
}
