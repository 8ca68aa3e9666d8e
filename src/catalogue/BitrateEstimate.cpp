/*
 * Estimates a file's bitrate from the Content-Length of a HEAD request and the track's duration.
 * ProbeUrl retries up to kProbeAttempts times and stops early once stopped() turns true.
 * EstimateBitrate rounds the result to a multiple of 32, and ProbeFile writes it onto the file.
 */
#include "catalogue/BitrateEstimate.h"

#include "catalogue/VKAudio.h"
#include "net/HttpClient.h"

#include <cmath>

namespace sonaris {

namespace {

constexpr int kProbeAttempts = 5;
constexpr int kProbeTimeoutMs = 1000;

} // namespace

int EstimateBitrate(std::int64_t length, int durationSeconds) {
    if (durationSeconds <= 0 || length < 0)
        return 0;
    // For example, 9,600,000 bytes over 240 seconds gives 9,600,000 * 8 / 240 / 32000 = 10, so the
    // bitrate is 320.
    const double q = static_cast<double>(length) * 8.0 / durationSeconds / 32000.0;
    return 32 * static_cast<int>(std::nearbyint(q));
}

TProbeResult ProbeUrl(const QString& url, int durationSeconds, const std::function<bool()>& stopped) {
    auto client = CreateHttpClient(true);
    client->SetConnectTimeout(kProbeTimeoutMs);
    client->SetReadTimeout(kProbeTimeoutMs);
    // stopped is checked before each attempt; an empty function never stops the loop.
    for (int attempt = 0; attempt < kProbeAttempts && !(stopped && stopped()); ++attempt) {
        try {
            const THttpResponse answer = client->Head(url);
            bool ok = false;
            const std::int64_t length = answer.Header("Content-Length").trimmed().toLongLong(&ok);
            // No length, or no duration to divide by: this attempt failed.
            if (!ok || length < 0 || durationSeconds <= 0)
                continue;
            return {EstimateBitrate(length, durationSeconds), length};
        } catch (const std::exception&) {
            // A failed attempt: the next one follows at once.
        }
    }
    // Reached when every attempt failed or the probe was stopped; ProbeFile then stores a zero
    // bitrate and size.
    return {};
}

void ProbeFile(TVKAudioFile& file) {
    const TProbeResult result = ProbeUrl(file.URL(), file.Duration());
    file.SetBitrate(result.Bitrate);
    file.SetSize(result.Size);
}

} // namespace sonaris
