// The music list: the focused track's labels, sorting, cell buttons, downloads.
#include "ui/main/MainForm.h"

#include "catalogue/BitrateProbe.h"
#include "catalogue/VKAudio.h"
#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "downloads/TrackDownload.h"
#include "ui/controls/ListColumns.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/AudioTreeModel.h"
#include "vk/VKApi.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace sonaris {

// Each label is fixed to its text width plus 10 pixels; with no current track the labels keep
// their old text, while the download button always follows the selection.
void TForm1::AudioTreeClick() {
    const TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex());
    if (track) {
        AuthorInfo->setText(track->Artist());
        TrackInfo->setText(track->Title());
        for (QLabel* label : {AuthorInfo, TrackInfo}) {
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()) + 10);
            label->show();
        }
    }
    AddMusicToDownload->setEnabled(AudioTree->selectionModel()->hasSelection());
}

void TForm1::ListHeaderClick(TVirtualButtonTree* list, int column) {
    // The first click sorts ascending, each further click flips the direction.
    const QVariant last = list->property("SortDirection");
    const Qt::SortOrder order =
        last.isValid() && last.toInt() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->setProperty("SortDirection", int(order));
    list->header()->setSortIndicatorShown(IsSortableColumn(list, column));
    list->header()->setSortIndicator(column, order);
    list->model()->sort(column, order);
}

void TForm1::AudioTreeButtonInfo(const QModelIndex& node, int column, QRect& rect, bool& hasButton,
                                 int& imageIndex) {
    const TVKAudio* track = FAudioModel->TrackAt(node);
    if (!track)
        return;
    // The bitrate button (image 1) shows while the bitrate is unknown and no probe runs; the
    // download button (image 0) shows while the track has no task. A 100x20 cell at left 0, top 0
    // gets its 16x16 button at (42, 2).
    if (column == TAudioTreeModel::colBitrate && !track->BitrateKnown() &&
        track->BitrateState() != bsProbing) {
        hasButton = true;
        imageIndex = 1;
        // Centred in the cell.
        rect = QRect(rect.left() + (rect.width() - 16) / 2, rect.top() + (rect.height() - 16) / 2, 16, 16);
    } else if (column == TAudioTreeModel::colDownload && !TrackTask(track)) {
        hasButton = true;
        imageIndex = 0;
        rect = QRect(rect.left() + (rect.width() - 16) / 2, rect.top() + (rect.height() - 16) / 2, 16, 16);
    }
}

void TForm1::AudioTreeButtonClick(const QModelIndex& node, int column) {
    TVKAudio* track = FAudioModel->TrackAt(node);
    if (!track)
        return;
    if (column == TAudioTreeModel::colBitrate && !track->BitrateKnown()) {
        // The repaint right after starting the probe lets the row show the probe's new state at
        // once.
        StartBitrateProbe(track);
        RepaintTrack(track);
    } else if (column == TAudioTreeModel::colDownload) {
        // The download button acts on the whole selection, not only the clicked row.
        SpeedButton8Click();
    }
}

void TForm1::SpeedButton8Click() {
    for (const QModelIndex& row : AudioTree->selectionModel()->selectedRows()) {
        TVKAudio* track = FAudioModel->TrackAt(row);
        // Tracks already queued or without files are skipped.
        if (!track || TrackTask(track) || track->FileCount() == 0)
            continue;
        std::shared_ptr<TDLInfo> task;
        try {
            task = CreateTrackTask(track);
        } catch (const ESonarisError& e) {
            // A task that cannot be created ends the loop: rows before it keep their tasks, later
            // rows get none.
            Dialogs().MessageBox(e.Message(), windowTitle(), TMsgIcon::Error, mbOK);
            return;
        }
        // An unprobed track is queued for probing and its task waits for the bitrate; a track
        // already probing only makes its task wait; a finished probe runs OnBitrateAfter now, as
        // the probe would have; a queued track leaves the task as created.
        switch (track->BitrateState()) {
        case bsNone:
            track->SetBitrateState(bsQueued);
            task->SetState(dsBitrateWait);
            break;
        case bsProbing:
            task->SetState(dsBitrateWait);
            break;
        case bsDone:
            if (track->OnBitrateAfter)
                track->OnBitrateAfter(track);
            break;
        case bsQueued:
            break;
        }
        RepaintTrack(track);
    }
}

void TForm1::AudioTreeDblClick() {
    TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex());
    if (!track || track->BitrateState() == bsProbing)
        return;
    try {
        QueueTrackDownload(track, true);
    } catch (const ESonarisError& e) {
        Dialogs().MessageBox(e.Message(), windowTitle(), TMsgIcon::Error, mbOK);
    }
    RepaintTrack(track);
}

void TForm1::AdditionalTrackSearch() {
    const TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex());
    if (track)
        FVClient->StartAudioSearch(track->Artist() + " - " + track->Title(), false);
}

void TForm1::RepaintTrack(TVKAudio* track) {
    FAudioModel->RepaintTrack(track);
}

void TForm1::VClientBitrateBefore(TVKAudio* track) {
    // Each bitrate callback keeps the default handling and then repaints the row so the bitrate
    // and download cells follow the track's state.
    DefaultBitrateBefore(track);
    RepaintTrack(track);
}

void TForm1::VClientBitrateGet(TVKAudio* track) {
    DefaultBitrateGet(track);
    RepaintTrack(track);
}

void TForm1::VClientBitrateAfter(TVKAudio* track) {
    DefaultBitrateAfter(track);
    RepaintTrack(track);
}

} // namespace sonaris
