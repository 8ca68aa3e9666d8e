/*
 * Writes tags with WriteAudioTags onto a made-up MP3 and reads them back with TagLib and, when it
 * is installed, mutagen-inspect, so two readers agree on the UTF-8 text. It also pins the fill-in
 * rule: fields a file already has stay, missing ones are added, and a file lacking none is left
 * byte for byte. Files that are not MP3 are refused untouched, and tags kept per download task go
 * with their task.
 */
#include "downloads/AudioTags.h"

#include "downloads/DLInfo.h"
#include "standin/storage/Mp3Frames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using namespace sonaris;

namespace {

QByteArray Mp3Bytes() {
    // A 64 KiB buffer filled from offset 0; each call gives the same bytes, which the later
    // endsWith check relies on.
    const standin::TMp3Frames frames(128, 64 * 1024);
    QByteArray bytes(64 * 1024, '\0');
    frames.Read(0, bytes.data(), bytes.size());
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TReadBack {
    int Version = 0;
    QString Artist, Title, Album;
    unsigned Track = 0;
    // Stays -1 when the tag has no TPE1 frame.
    int ArtistEncoding = -1;
};

TReadBack ReadWithTagLib(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // False asks TagLib not to read the audio properties, only the tags.
    TagLib::MPEG::File file(name.constData(), false);
    TReadBack back;
    if (!file.hasID3v2Tag())
        return back;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    back.Version = int(tag->header()->majorVersion());
    // to8Bit(true) gives UTF-8, so the non-Latin text compares exactly.
    back.Artist = QString::fromStdString(tag->artist().to8Bit(true));
    back.Title = QString::fromStdString(tag->title().to8Bit(true));
    back.Album = QString::fromStdString(tag->album().to8Bit(true));
    back.Track = tag->track();
    // The text encoding byte of the artist frame: 3 is UTF-8.
    const auto frames = tag->frameListMap()["TPE1"];
    if (!frames.isEmpty())
        back.ArtistEncoding = int(frames.front()->render()[10]);
    return back;
}

} // namespace

TEST(AudioTags, FinishedFileGetsUtf8TagsBothReadersAgreeOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("[1] Sigur Rós - Hoppípolla.mp3");
    WriteFile(path, Mp3Bytes());
    const TAudioTags tags{"Sigur Rós", "Hoppípolla ёЁ 周", "Лучшее «2009»", 7};
    QString reason;
    ASSERT_TRUE(WriteAudioTags(path, tags, &reason)) << reason.toStdString();

    const TReadBack back = ReadWithTagLib(path);
    // ID3v2.4, the version in which the UTF-8 encoding byte is defined.
    EXPECT_EQ(back.Version, 4);
    EXPECT_EQ(back.ArtistEncoding, 3);
    EXPECT_EQ(back.Artist, tags.Artist);
    EXPECT_EQ(back.Title, tags.Title);
    EXPECT_EQ(back.Album, tags.Album);
    EXPECT_EQ(back.Track, 7u);
    // The audio itself is all still there, after the tag.
    EXPECT_TRUE(ReadFile(path).endsWith(Mp3Bytes()));
    // The write leaves no temporary beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    const QString mutagen = QStandardPaths::findExecutable("mutagen-inspect");
    // A missing tool skips only this check; the TagLib results above have already been judged.
    if (mutagen.isEmpty())
        GTEST_SKIP() << "mutagen-inspect is not installed (scripts/install-deps)";
    QProcess inspect;
    inspect.start(mutagen, {path});
    ASSERT_TRUE(inspect.waitForFinished(20000));
    const QString report = QString::fromUtf8(inspect.readAllStandardOutput());
    for (const char* line : {"TPE1=Sigur Rós", "TIT2=Hoppípolla ёЁ 周", "TALB=Лучшее «2009»", "TRCK=7"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n" << report.toStdString();
}

TEST(AudioTags, TagsAFileCarriesAlreadyStayAndOthersAreLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp3");
    WriteFile(path, Mp3Bytes());
    // An empty album and track 0 are not written, so a later call can still add them.
    ASSERT_TRUE(WriteAudioTags(path, {"Кино", "Кукушка", {}, 0}));
    const QByteArray tagged = ReadFile(path);

    // Everything there already: the file is not touched at all.
    ASSERT_TRUE(WriteAudioTags(path, {"Другой", "Другое", {}, 0}));
    EXPECT_EQ(ReadFile(path), tagged);
    // Only what is missing is added.
    ASSERT_TRUE(WriteAudioTags(path, {"Другой", "Другое", "Альбом", 3}));
    const TReadBack back = ReadWithTagLib(path);
    // Artist and title keep the first values, though this call gives others.
    EXPECT_EQ(back.Artist, "Кино");
    EXPECT_EQ(back.Title, "Кукушка");
    EXPECT_EQ(back.Album, "Альбом");
    EXPECT_EQ(back.Track, 3u);

    // Not an MP3: refused, and the file keeps its bytes.
    const QString text = dir.filePath("b.mp3");
    WriteFile(text, "<html>not found</html>");
    QString reason;
    // Refusal also fills in the reason.
    EXPECT_FALSE(WriteAudioTags(text, {"a", "b", {}, 0}, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadFile(text), QByteArray("<html>not found</html>"));
}

TEST(AudioTags, KeptPerTaskAndForgottenWithIt) {
    auto task = TDLInfo::Create("http://cs1.example/a.mp3", "/tmp/a.mp3");
    auto other = TDLInfo::Create("http://cs1.example/b.mp3", "/tmp/b.mp3");
    SetTaskTags(task, {"A", "B", {}, 0});
    // The later call for the same task is the one TaskTags returns, with its album and track.
    SetTaskTags(task, {"A", "B", "Rock", 2});
    ASSERT_TRUE(TaskTags(*task));
    EXPECT_EQ(TaskTags(*task)->Album, "Rock");
    EXPECT_EQ(TaskTags(*task)->Track, 2);
    // Tags belong to one task; the other task has none.
    EXPECT_FALSE(TaskTags(*other));
    // Releasing the task drops its tags along with it.
    task.reset();
    // A new task, even at the freed one's address, has none.
    auto next = TDLInfo::Create("http://cs1.example/c.mp3", "/tmp/c.mp3");
    EXPECT_FALSE(TaskTags(*next));
}
