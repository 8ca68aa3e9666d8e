#include "catalogue/BitrateChoice.h"

#include "catalogue/StringsCount.h"
#include "catalogue/VKAudio.h"
#include "core/FileHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace sonaris {

QString BitrateVariantText(const TVKAudioFile& file) {
    return QStringLiteral("%1 [%2] %3")
        .arg(file.Bitrate())
        .arg(SecondsToTime(file.Duration()), BytesToMegabytes(file.Size()));
}

TBitrateChoice ComputeBitrateChoice(const TVKAudio& track, int needBitrate) {
    TBitrateChoice choice;
    const int count = track.FileCount();
    if (count == 0)
        return choice;

    // Variants: one per distinct text among files of known size.
    for (int i = 0; i < count; ++i) {
        const TVKAudioFile& file = track.File(i);
        if (file.Size() == 0)
            continue;
        const QString text = BitrateVariantText(file);
        if (choice.Variants.contains(text))
            continue;
        choice.Variants.append(text);
        choice.VariantFiles.push_back(i);
    }
    choice.DistinctVariants = static_cast<int>(choice.Variants.size());

    // The nearest bitrate wins; of two equally near, the higher one.
    int best = track.File(0).Bitrate();
    int distance = std::abs(needBitrate - best);
    for (int i = 0; i < count; ++i) {
        const int bitrate = track.File(i).Bitrate();
        if (bitrate == 0)
            continue;
        const int e = std::abs(needBitrate - bitrate);
        if (e < distance || (e == distance && bitrate > needBitrate)) {
            best = bitrate;
            distance = e;
        }
    }
    choice.PreferredBitrate = best;

    // Of the files with that bitrate, the first of the most frequent duration.
    TCountValueList durations;
    for (int i = 0; i < count; ++i)
        if (track.File(i).Bitrate() == best)
            durations.Add(SecondsToTime(track.File(i).Duration()));
    if (durations.Count() > 0) {
        const QString usual = durations.MostFrequent();
        for (int i = 0; i < count; ++i) {
            if (track.File(i).Bitrate() == best && SecondsToTime(track.File(i).Duration()) == usual) {
                choice.ChosenFile = i;
                break;
            }
        }
    }

    // The window's items; without any, one empty item for the first file.
    if (choice.Variants.isEmpty()) {
        choice.Variants.append(QString());
        choice.VariantFiles.push_back(0);
    }
    auto listed = [&](int file) {
        return std::find(choice.VariantFiles.begin(), choice.VariantFiles.end(), file) !=
               choice.VariantFiles.end();
    };
    // The largest file, moving away from the first only to a strictly larger listed one.
    int largest = 0;
    for (int i = 1; i < count; ++i)
        if (listed(i) && track.File(i).Size() > track.File(largest).Size())
            largest = i;
    choice.PreselectedFile = listed(largest) ? largest : -1;
    return choice;
}

} // namespace sonaris
