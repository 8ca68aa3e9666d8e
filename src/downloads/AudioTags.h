#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace sonaris {

class TDLInfo;

// What a finished audio download is tagged with.
struct TAudioTags {
    QString Artist;
    QString Title;
    QString Album; // empty: none
    int Track = 0; // 0: none
};

// The tags a task's file gets when it is done (replacing any given before).
// Kept for the run only: the list file has no room for them. Any thread.
void SetTaskTags(const std::shared_ptr<TDLInfo>& task, const TAudioTags& tags);
std::optional<TAudioTags> TaskTags(const TDLInfo& task);

// Gives an MP3 file the ID3v2.4 frames (text in UTF-8) it does not carry yet:
// artist, title, and album and track number when given. A file that has them
// all is left as it is. The tagged file is made beside it and renamed over
// it, so a failure (or a reader of the file) never sees half a file. False
// with the reason when the file could not be tagged; it is unchanged then.
bool WriteAudioTags(const QString& path, const TAudioTags& tags, QString* reason = nullptr);

} // namespace sonaris
