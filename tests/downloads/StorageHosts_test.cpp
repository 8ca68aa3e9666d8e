// The stand-in's storage hosts: the demo catalogue's files, sized for their
// bitrate, playable, with HEAD and Range.
#include "DownloadTestEnv.h"

#include "catalogue/BitrateEstimate.h"
#include "catalogue/VKAudio.h"
#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"

#include <mpg123.h>

namespace sonaris::test {
namespace {

using StorageHostsTest = TDownloadTest;

QString UploadUrl(const standin::TDemoUpload& upload) {
    return QStringLiteral("http://%1/u%2/audio/%3.mp3")
        .arg(ServiceHosts().StorageHost(upload.Host))
        .arg(upload.OwnerId)
        .arg(upload.FileName);
}

// Frames libmpg123 decodes from bytes; -1 when it reports an error.
int DecodedFrames(const QByteArray& bytes) {
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    // MPG123_QUIET keeps libmpg123 from printing its own messages while broken input is decoded.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // In feed mode the whole buffer is fed once, and frames are then pulled until the library asks
    // for more input.
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    int frames = 0;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t size = 0;
        const int result = mpg123_decode_frame(handle, &number, &audio, &size);
        // NEW_FORMAT reports the stream format and carries no frame, so the loop goes on.
        // NEED_MORE and DONE mean the input ran out normally, and any other code turns the count
        // into -1.
        if (result == MPG123_OK)
            ++frames;
        else if (result == MPG123_NEW_FORMAT)
            continue;
        else {
            if (result != MPG123_NEED_MORE && result != MPG123_DONE)
                frames = -1;
            break;
        }
    }
    // The loop leaves only through the break, so the handle is deleted on every path.
    mpg123_delete(handle);
    return frames;
}

// Probes the entries at i*n/3: with 9 uploads these are 0, 3 and 6. Each must report the
// catalogue's size and bitrate.
TEST_F(StorageHostsTest, UploadsAreServedWithTheirSizeAndProbeToTheirBitrate) {
    const auto& uploads = standin::TDemoCatalogue::Instance().Uploads();
    ASSERT_GT(uploads.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const standin::TDemoUpload& upload = uploads[i * uploads.size() / 3];
        TVKAudioFile file(upload.Artist, upload.Duration, UploadUrl(upload), upload.Title);
        ProbeFile(file);
        EXPECT_EQ(file.Size(), upload.Size) << UploadUrl(upload).toStdString();
        EXPECT_EQ(file.Bitrate(), upload.Bitrate) << UploadUrl(upload).toStdString();
    }
}

TEST_F(StorageHostsTest, ResumedUploadIsPlayable) {
    const standin::TDemoUpload& upload = standin::TDemoCatalogue::Instance().Uploads().front();
    auto first = Queue(UploadUrl(upload), "whole.mp3");
    Run(first);
    ASSERT_EQ(first->State(), dsDone) << first->StatusText().toStdString();
    const QByteArray whole = ReadFile(first->LocalPath());
    ASSERT_EQ(whole.size(), upload.Size);
    // More than 30 frames per second of duration shows the bytes decode as audio, not just that
    // they have the right length.
    EXPECT_GT(DecodedFrames(whole), int(upload.Duration) * 30) << "about 38 frames a second";

    // A third of the file is written first, so the request to resume must start one byte before
    // that third ends.
    WriteFile(Dir() + "part.mp3", whole.left(whole.size() / 3));
    auto resumed = Queue(UploadUrl(upload), "part.mp3");
    Run(resumed);
    EXPECT_EQ(resumed->State(), dsDone);
    EXPECT_TRUE(ReadFile(resumed->LocalPath()) == whole);
    EXPECT_EQ(FServer.Requests().back().Header("Range"),
              QByteArray("bytes=") + QByteArray::number(whole.size() / 3 - 1) + "-");

    // A path with an extra character is unknown to the storage host and gives the not-found text.
    auto missing = Queue(UploadUrl(upload) + "x", "missing.mp3");
    Run(missing);
    EXPECT_EQ(missing->StatusText(), QStringLiteral("Файл не найден"));
}

} // namespace
} // namespace sonaris::test
