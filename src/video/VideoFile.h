#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace sonaris {

// The service a video result came from; the numbers are the site numbers of
// the video search (0 to 3) and VKontakte's own results.
enum TVideoSource : std::uint8_t {
    vsYouTube = 0,
    vsRuTube = 1,
    vsRedTube = 2,
    vsMailRu = 3,
    vsVKontakte = 4,
};

// One video result of any service.
struct TVideoFile {
    TVideoFile() = default;
    TVideoFile(const TVideoFile&) = delete;
    TVideoFile& operator=(const TVideoFile&) = delete;
    // Removes the record's row from the video list when it has one.
    ~TVideoFile();

    QString Title;
    QString Description; // YouTube and VKontakte only
    QString ThumbnailURL;
    QString FileURL; // what a download starts from; empty when the page must be resolved first
    QString PageURL; // the video page (Mail.Ru, VKontakte)
    TVideoSource Source = vsYouTube;
    QString Duration;     // as the service writes it
    QString SizeText;     // RuTube only
    QString ID;           // also names the cached preview picture
    void* Node = nullptr; // the video list's handle of this record's row; null while not shown
    bool Queued = false;  // already in the download folder or queued by the user

    // Set by the video list: removes the row of a record being freed (inside
    // its own update bracket). Called only for records that have a row.
    static std::function<void(TVideoFile&)> OnRemoveNode;
};

} // namespace sonaris
