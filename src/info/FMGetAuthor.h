#pragma once

#include "core/WorkerThread.h"
#include "info/FMAddresses.h"
#include "info/FMRecords.h"

#include <QString>
#include <functional>

namespace sonaris {

// What the artist lookup tells its window. Each handler runs on the window
// thread while the worker waits; the window assigns them before Start().
struct TFMAuthorEvents {
    std::function<void(const QString& text)> OnStatus;
    // The record found (the window keeps it).
    std::function<void(TFMArtist* artist)> OnFound;
    // Top tracks and biography are in.
    std::function<void(const TFMArtistView& view)> OnTopTracks;
    // The rest of the window: caption, lists, and the picture file (empty
    // when there is none).
    std::function<void(const TFMArtistView& view, const QString& picture)> OnArtist;
    // A thumbnail file for the similar artist or album at that index.
    std::function<void(int index, const QString& path)> OnSimilarPicture;
    std::function<void(int index, const QString& path)> OnAlbumPicture;
    // The service does not know the artist: say so and close the window.
    std::function<void()> OnNotFound;
};

// Looks an artist up for its window: information, albums and top tracks,
// then the pictures, with a status text for each step. A step that fails
// ends the lookup, leaving its status text. Terminate() when the window goes:
// no handler runs after that.
class TFMGetAuthor final : public TWorkerThread {
public:
    TFMGetAuthor(const QString& name, const TFMSettings& settings, TFMAuthorEvents events);

protected:
    void Execute() override;

private:
    void Lookup(TFMArtist*& found);
    void Tell(const std::function<void()>& fn);
    void Status(const QString& text);

    QString FName;
    TFMSettings FSettings;
    TFMAuthorEvents FEvents;
};

} // namespace sonaris
