/*
 * Exercises the file helpers: choosing a free file name by numbering, names and paths taken from
 * URLs, file sizes with negative error codes, image type from header bytes, time and size
 * formatting, and the shell calls. Files live in temporary folders created by Touch. The shell
 * test does not open a real file manager; it inspects the calls kept by test::RecordingShell,
 * which is shared, so it is cleared first.
 */
#include "core/Encoding.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "support/TestSeams.h"

#include "Printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sonaris;

namespace {

// Touch creates or truncates a file with the given bytes; an ASSERT failure here ends only this
// helper, not the calling test.
void Touch(const QString& path, const QByteArray& data = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(MakeUniqueFileName, NumbersTheFirstFreeVariant) {
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    // A free name comes back unchanged.
    EXPECT_EQ(MakeUniqueFileName(d + "song.mp3"), d + "song.mp3");
    Touch(d + "song.mp3");
    // Numbering starts at 1 and goes before the extension.
    EXPECT_EQ(MakeUniqueFileName(d + "song.mp3"), d + "song1.mp3");
    Touch(d + "song1.mp3");
    EXPECT_EQ(MakeUniqueFileName(d + "song.mp3"), d + "song2.mp3");
    Touch(d + "track05.mp3");
    // A trailing number in the name is taken as the counter: "track05" becomes "track6", 5 plus 1
    // with the leading zero dropped.
    EXPECT_EQ(MakeUniqueFileName(d + "track05.mp3"), d + "track6.mp3");
    Touch(d + "2010.mp3");
    // A name made only of digits is not treated as a counter, so "2010" gets "1" appended rather
    // than becoming "2011".
    EXPECT_EQ(MakeUniqueFileName(d + "2010.mp3"), d + "20101.mp3");
    Touch(d + "noext");
    EXPECT_EQ(MakeUniqueFileName(d + "noext"), d + "noext1");
    Touch(d + "a.b.c");
    // Only the last extension is split off, so the stem is "a.b".
    EXPECT_EQ(MakeUniqueFileName(d + "a.b.c"), d + "a.b1.c");
    Touch(d + "x99999999999999999999999.mp3"); // too many digits for a number
    // A run of digits too long to parse is kept as text and gets "1" appended.
    EXPECT_EQ(MakeUniqueFileName(d + "x99999999999999999999999.mp3"), d + "x999999999999999999999991.mp3");
}

TEST(MakeUniqueFileName, MissingFolderAndFolderPaths) {
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    Touch(d + "song.mp3");
    // A missing folder returns the path unchanged even if the name would clash elsewhere.
    EXPECT_EQ(MakeUniqueFileName(d + "missing/song.mp3"), d + "missing/song.mp3");
    EXPECT_EQ(MakeUniqueFileName("song.mp3"), "song.mp3");
    // A folder path comes back without its separator.
    QDir(d).mkdir("Music");
    // An existing folder is returned with its trailing separator removed.
    EXPECT_EQ(MakeUniqueFileName(d + "Music/"), d + "Music");
    EXPECT_EQ(MakeUniqueFileName(d + "song.mp3/"), d + "song.mp3/"); // not a folder: unchanged
}

TEST(UrlNames, SegmentsAndFileUrls) {
    // A URL ending in a separator has no name and gets "unknown.htm".
    EXPECT_EQ(FileNameFromUrl("http://h/dir/"), "unknown.htm");
    // Everything from "?" on is ignored, even a "/" inside the query.
    EXPECT_EQ(FileNameFromUrl("http://h/a/get.php?id=5/x"), "get.php");
    EXPECT_EQ(FileNameFromUrl("song%20one.mp3"), "song%20one.mp3");
    EXPECT_EQ(LastUrlSegment("a/b/c"), "c");
    EXPECT_EQ(LastUrlSegment("abc"), "abc");
    // File URLs are percent-decoded and given a trailing slash; other URLs pass through unchanged.
    EXPECT_EQ(FileUrlToPath("file:///home/user/My%20Music"), "/home/user/My Music/");
    EXPECT_EQ(FileUrlToPath("file:///tmp/%D0%AF/"), "/tmp/Я/");
    EXPECT_EQ(FileUrlToPath("http://x/y"), "http://x/y");
}

TEST(FileSizeOf, SizesAndMissingFiles) {
    QTemporaryDir tmp;
    const QString f = tmp.path() + "/f.bin";
    // A missing path and a folder both give -2; an existing file that cannot be opened gives -1
    // below.
    EXPECT_EQ(FileSizeOf(f), -2);
    EXPECT_EQ(FileSizeOf(tmp.path()), -2);
    Touch(f, QByteArray(1234, 'z'));
    EXPECT_EQ(FileSizeOf(f), 1234);
    // Beyond 32 bits: a sparse file costs no disk space.
    const QString big = tmp.path() + "/big.bin";
    {
        QFile b(big);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        // 5 << 30 is 5368709120 bytes, beyond the 32-bit range.
        ASSERT_TRUE(b.resize(qint64(5) << 30));
    }
    EXPECT_EQ(FileSizeOf(big), qint64(5) << 30);
    QFile::setPermissions(f, QFileDevice::WriteOwner);
    if (!QFile(f).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_EQ(FileSizeOf(f), -1);
    }
}

// The two GIF89a headers differ only in their ninth byte, which decides between "Gif89" and "Gif".
TEST(DetectImageType, SignaturesInOrder) {
    QTemporaryDir tmp;
    struct TCase {
        QByteArray Head;
        QString Type;
    } cases[] = {
        {QByteArray("GIF89a\x10\x00\x39\x00", 10), "Gif89"},
        {QByteArray("GIF89a\x10\x00\x20\x00", 10), "Gif"},
        {"GIF8", "Gif"},
        {"BMxxxx", "Bmp"},
        {"\x89PNG\r\n\x1a\n", "Png"},
        {"\xFF\xD8\xFF\xE0", "Jpg"},
        {"hello", "NoImage"},
        {"", "NoImage"},
    };
    int n = 0;
    for (const TCase& c : cases) {
        const QString path = tmp.path() + QString("/%1").arg(n++);
        Touch(path, c.Head);
        // The header is printed in hex when a case fails.
        EXPECT_EQ(DetectImageType(path), c.Type) << c.Head.toHex().toStdString();
    }
    // A missing file throws instead of returning "NoImage".
    EXPECT_THROW(DetectImageType(tmp.path() + "/missing"), ESonarisError);
}

TEST(Formats, TimeSizeAndColour) {
    EXPECT_EQ(SecondsToTime(65), "1:05");
    EXPECT_EQ(SecondsToTime(600), "10:00");
    EXPECT_EQ(SecondsToTime(0), "0:00");
    // Minutes are not wrapped into hours: 3725 s is 62 min 5 s.
    EXPECT_EQ(SecondsToTime(3725), "62:05");
    EXPECT_EQ(BytesToMegabytes(0), "0 мб");
    EXPECT_EQ(BytesToMegabytes(5 * 1048576), "5 мб");
    // 1572864 bytes is 1.5 MB, written with a decimal comma; 125829 bytes is about 0.12 MB, shown
    // to two places.
    EXPECT_EQ(BytesToMegabytes(1048576 * 3 / 2), "1,5 мб");
    EXPECT_EQ(BytesToMegabytes(125829), "0,12 мб");
    EXPECT_EQ(BytesToMegabytes(qint64(5) << 30), "5120 мб");
    // Red goes in the low byte: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(MakeRGB(1, 2, 3), 1u + 2u * 256u + 3u * 65536u);
}

TEST(ShellHelpers, ShowInFolderOnlyForExistingFiles) {
    QTemporaryDir tmp;
    auto& shell = test::RecordingShell();
    shell.Calls.clear();
    // A missing file returns false without calling the shell at all.
    EXPECT_FALSE(ShowFileInExplorer(tmp.path() + "/none.mp3"));
    EXPECT_TRUE(shell.Calls.empty());
    Touch(tmp.path() + "/a.mp3");
    EXPECT_TRUE(ShowFileInExplorer(tmp.path() + "/a.mp3"));
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].Kind, "ShowInFolder");
    EXPECT_EQ(shell.Calls[0].Target, tmp.path() + "/a.mp3");
}

TEST(StreamToString, Utf8ElseCodePage) {
    EXPECT_EQ(StreamToString(QString("Ёлка").toUtf8()), "Ёлка");
    EXPECT_EQ(StreamToString(ToCp1251(u"Ёлка")), "Ёлка");
    // A UTF-8 byte order mark is stripped.
    EXPECT_EQ(StreamToString("\xEF\xBB\xBFok"), "ok");
}
