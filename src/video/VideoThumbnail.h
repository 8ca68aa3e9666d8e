#pragma once

#include <QString>

namespace sonaris {

// The preview pictures of video results, cached as files named after the
// result's ID in the folder "Image/Thumbnails/" of the download folder.

// downloadFolder is DefaultPath, with its final separator.
QString ThumbnailFolder(const QString& downloadFolder);
// The picture's file in folder: the ID with ".jpg", kept one name inside the
// folder whatever the service sent as ID.
QString ThumbnailPath(const QString& folder, const QString& id);

// A picture larger than this is no preview; its download fails.
inline constexpr qint64 kMaxThumbnailBytes = 2 << 20;

// Fetches url into path unless path is there already (the folder is made
// when missing); the file appears only complete. True when the file is there
// afterwards. Blocks: call it on a worker.
bool FetchThumbnail(const QString& url, const QString& path);

} // namespace sonaris
