// Listening from the main window: the player window, the two listen entries
// of the music list and the one of the download list.
#include "ui/main/MainForm.h"

#include "catalogue/BitrateEstimate.h"
#include "catalogue/BitrateProbe.h"
#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/player/Cadenzor.h"
#include "vk/VKApi.h"

#include <QPointer>
#include <QTreeView>

namespace sonaris {

namespace {

// The quick pre-listen's bitrate probe of one file. Stopped (the window
// closing, or a newer quick pre-listen), it ends between two requests and
// hands nothing over; otherwise done runs on the window thread, told which
// probe it was (the probe itself may be gone by then).
class TQuickListenProbe final : public TWorkerThread {
public:
    using TDone = std::function<void(const TWorkerThread* probe)>;
    TQuickListenProbe(std::shared_ptr<TVKAudioFile> file, TDone done)
        : FFile(std::move(file)), FDone(std::move(done)) {}

protected:
    void Execute() override {
        const TProbeResult result =
            ProbeUrl(FFile->URL(), FFile->Duration(), [this] { return Terminated(); });
        if (Terminated())
            return;
        FFile->SetBitrate(result.Bitrate);
        FFile->SetSize(result.Size);
        UiBridge().PostToUi([done = FDone, probe = static_cast<const TWorkerThread*>(this)] { done(probe); });
    }

private:
    std::shared_ptr<TVKAudioFile> FFile;
    TDone FDone;
};

} // namespace

void TForm1::BuildPlayer() {
    Cadenzor = new TCadenzor(this);
    Cadenzor->Tracks.Find = [this](const QString& artist, const QString& title) {
        return FVClient ? FVClient->TrackAt(FVClient->FindTrack(artist, title)) : nullptr;
    };
    Cadenzor->Tracks.Search = [this](const QString& artist, const QString& title,
                                     std::function<void()> done) {
        if (FVClient)
            FVClient->SearchAudioPageInBackground(artist + " " + title, 0, std::move(done));
    };
    FDownloadFrame->OnPlayWithCadenzor = [this](const std::shared_ptr<TDLInfo>& task) {
        Cadenzor->StartPrelisten(QString(), QString(), task);
    };
}

void TForm1::ListenToTrack() {
    const TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex());
    if (!track)
        return;
    const QString artist = track->Artist();
    const QString title = track->Title();
    if (FVClient->EnsureLoggedIn())
        Cadenzor->StartPrelisten(artist, title, nullptr);
}

void TForm1::QuickListen() {
    const TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex());
    if (!track || track->FileCount() == 0)
        return;
    QString name;
    try {
        name =
            FormatText(AppOptions().AudioFormat, {CleanFileName(track->Artist()),
                                                  CleanFileName(track->Title()), QStringLiteral("битрейт")});
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), windowTitle(), TMsgIcon::Error, mbOK);
        return;
    }
    // The probe asks the storage host, so it runs off the window thread on a
    // copy of the file's description (the results may be cleared meanwhile).
    const TVKAudioFile& first = track->File(0);
    auto file = std::make_shared<TVKAudioFile>(first.Artist(), first.Duration(), first.URL(), first.Title());
    const QString path = MakeUniqueFileName(ConfinedPath(AppOptions().AudioPath, name));
    SetStatusText("Выбор битрейта...");
    // A newer quick pre-listen replaces the one still choosing its bitrate.
    if (FQuickProbe)
        FQuickProbe->Terminate();
    FQuickProbe =
        new TQuickListenProbe(file, [file, path, self = QPointer<TForm1>(this)](const TWorkerThread* probe) {
            // Gone from the pointer once ended; only a newer probe makes this one stale.
            if (!self || self->FClosed || (self->FQuickProbe && self->FQuickProbe.data() != probe))
                return;
            self->SetStatusText(QString());
            auto task = TDLInfo::Create(file->URL(), path);
            task->SetLocalPath(
                MakeUniqueFileName(QString(path).replace("битрейт", QString::number(file->Bitrate()))));
            task->SetState(dsQueued);
            task->AddToList();
            self->Cadenzor->StartPrelisten(QString(), QString(), task);
        });
    FQuickProbe->start();
}

} // namespace sonaris
