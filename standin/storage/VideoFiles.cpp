/*
 * Answers video storage paths from the demo catalogue. Two address forms lead to a catalogue
 * video, whose FLV body is generated range by range, and a thumbnail path always gets a picture.
 * False leaves the reply untouched for the caller's other handlers.
 */
#include "standin/storage/VideoFiles.h"

#include "standin/demo/DemoCatalogue.h"
#include "standin/video/VideoSites.h"

#include <QRegularExpression>
#include <cstring>

namespace sonaris::standin {
namespace {

// "FLV", version 1, audio and video, a nine-byte header, then the first
// previous-tag size of zero.
const char kFlvHeader[13] = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};

// Returns the first video on that host with the tag; an empty vkid accepts any VKId.
const TDemoVideo* VideoByTag(int host, const QString& vtag, const QString& vkid = QString()) {
    for (const TDemoVideo& video : TDemoCatalogue::Instance().Videos())
        if (video.Host == host && video.VTag == vtag && (vkid.isEmpty() || video.VKId == vkid))
            return &video;
    return nullptr;
}

void SetFlv(TReply& reply, const TDemoVideo& video) {
    const auto seed = quint32(video.Id);
    reply.ContentType = "video/x-flv";
    reply.GeneratedLength = video.Size;
    // Fills the range with deterministic bytes seeded by the video id, then lays whatever part of
    // the 13-byte header falls inside the range over them. For offset 10 and length 100, header
    // bytes 10 to 12 go to out[0..2].
    reply.Generator = [seed](std::int64_t offset, char* out, std::int64_t length) {
        const QByteArray filler = FileBytes(offset, length, seed);
        std::memcpy(out, filler.constData(), size_t(length));
        for (std::int64_t i = offset; i < std::int64_t(sizeof kFlvHeader) && i < offset + length; ++i)
            out[i - offset] = kFlvHeader[i];
    };
    reply.AcceptRanges = true;
}

} // namespace

bool AnswerVideoStorage(int hostNumber, const TRecordedRequest& request, TReply& reply) {
    static const QRegularExpression searchFile(
        QStringLiteral("^/assets/videos/([0-9a-f]+)-([0-9a-f]+)\\.vk\\.flv$"));
    static const QRegularExpression pageFile(QStringLiteral("^/u(\\d+)/video/([0-9a-f]+)\\.flv$"));
    static const QRegularExpression thumbnail(
        QStringLiteral("^/assets/thumbnails/([0-9a-f]+)\\.160\\.vk\\.jpg$"));
    if (const auto m = searchFile.match(request.Path); m.hasMatch()) {
        const TDemoVideo* video = VideoByTag(hostNumber, m.captured(1), m.captured(2));
        if (video)
            SetFlv(reply, *video);
        return video != nullptr;
    }
    if (const auto m = pageFile.match(request.Path); m.hasMatch()) {
        const TDemoVideo* video = VideoByTag(hostNumber, m.captured(2));
        // The page form also requires the owner in the path to match the video's owner.
        if (!video || QString::number(video->OwnerId) != m.captured(1))
            return false;
        SetFlv(reply, *video);
        return true;
    }
    if (const auto m = thumbnail.match(request.Path); m.hasMatch()) {
        SetThumbnail(reply, m.captured(1), 160, 120);
        return true;
    }
    return false;
}

} // namespace sonaris::standin
