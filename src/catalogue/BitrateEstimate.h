#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace sonaris {

class TVKAudioFile;

// bitrate = 32 * round-half-even(length * 8 / duration / 32000); 0 when the
// duration is not positive.
int EstimateBitrate(std::int64_t length, int durationSeconds);

// What a probe found out about one file: both 0 when every attempt failed.
struct TProbeResult {
    int Bitrate = 0;
    std::int64_t Size = 0;
};

// Up to five HEAD requests with one-second time-outs for the file at url,
// fewer when stopped() turns true between them. Any thread.
TProbeResult ProbeUrl(const QString& url, int durationSeconds, const std::function<bool()>& stopped = {});

// ProbeFile: ProbeUrl for the file, stored as the file's bitrate and size.
void ProbeFile(TVKAudioFile& file);

} // namespace sonaris
