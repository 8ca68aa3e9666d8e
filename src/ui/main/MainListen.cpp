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
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/player/Cadenzor.h"
#include "vk/VKApi.h"

#include <QPointer>
#include <QThread>
#include <QTreeView>

namespace sonaris {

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
    QThread* probe = QThread::create([file, path, self = QPointer<TForm1>(this)] {
        ProbeFile(*file);
        UiBridge().PostToUi([file, path, self] {
            if (!self || self->FClosed)
                return;
            self->SetStatusText(QString());
            auto task = TDLInfo::Create(file->URL(), path);
            task->SetLocalPath(
                MakeUniqueFileName(QString(path).replace("битрейт", QString::number(file->Bitrate()))));
            task->SetState(dsQueued);
            task->AddToList();
            self->Cadenzor->StartPrelisten(QString(), QString(), task);
        });
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start();
}

} // namespace sonaris
