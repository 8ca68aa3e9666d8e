#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sonaris {

class TVKAudio;
class TVKAudioFile;

// The choice of a track's file to download, also what the bitrate window shows.
struct TBitrateChoice {
    int ChosenFile = 0;            // index into the track's files
    int PreferredBitrate = 0;      // the bitrate nearest to NeedBitrate
    int DistinctVariants = 0;      // distinct variant texts among files of known size
    QStringList Variants;          // the window's items, in file order, no repeats
    std::vector<int> VariantFiles; // the file of each item
    int PreselectedFile = -1;      // the file whose item is selected first, -1 for none
};

// The text of one file in the bitrate window: "320 [4:01] 9.2 мб".
QString BitrateVariantText(const TVKAudioFile& file);
TBitrateChoice ComputeBitrateChoice(const TVKAudio& track, int needBitrate);

} // namespace sonaris
