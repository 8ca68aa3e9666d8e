#include "StandInFixture.h"
#include "net/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sonaris::test {
namespace {

using standin::TFault;

class Fetchers : public StandInTest {};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Fetchers, PageTextRetriesThreeTimesAndJoinsLinesWithCrLf) {
    Server.PutFile("/page", "\xcf\xf0\xe8\xe2\xe5\xf2\nline 2\n", "text/html");
    TFault twice;
    twice.Status = 500;
    twice.Times = 2;
    AddFault(twice, "/page");
    QString text;
    EXPECT_TRUE(FetchPageText(FileUrl("/page"), text));
    EXPECT_EQ(text, QStringLiteral("Привет\r\nline 2\r\n"));
    EXPECT_EQ(Server.Requests().size(), 3u);

    Server.ClearRequests();
    TFault always;
    always.Status = 503;
    AddFault(always, "/page");
    EXPECT_FALSE(FetchPageText(FileUrl("/page"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(Server.Requests().size(), 3u);
}

TEST_F(Fetchers, PageTextHonoursTheByteOrderMarkAndDecodesGzip) {
    Server.PutFile("/utf8", "\xEF\xBB\xBF" + QStringLiteral("Ёж\r\nЁлка").toUtf8(), "text/html");
    TFault gzip;
    gzip.Encoding = standin::TBodyEncoding::Gzip;
    AddFault(gzip, "/utf8");
    QString text;
    ASSERT_TRUE(FetchPageText(FileUrl("/utf8"), text));
    EXPECT_EQ(text, QStringLiteral("Ёж\r\nЁлка\r\n"));
}

TEST_F(Fetchers, UrlToFileReplacesTheFileOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cover.jpg");
    Server.PutFile("/a cover.jpg", "picture");
    FetchUrlToFile(FileUrl("/a cover.jpg"), path);
    EXPECT_EQ(ReadAll(path), "picture");
    EXPECT_EQ(LastRequest().Target, "/a%20cover.jpg");

    Server.PutFile("/new.jpg", standin::FileBytes(0, 100000));
    FetchUrlToFile(FileUrl("/new.jpg"), path);
    EXPECT_EQ(ReadAll(path), standin::FileBytes(0, 100000));

    // A cut download leaves the old file alone and no partial file beside it.
    TFault cut;
    cut.CutAfterBytes = 5000;
    AddFault(cut, "/gen/");
    EXPECT_THROW(FetchUrlToFile(FileUrl("/gen/20000"), path), EHttpError);
    EXPECT_EQ(ReadAll(path), standin::FileBytes(0, 100000));
    const QString fresh = dir.filePath("fresh.jpg");
    EXPECT_THROW(FetchUrlToFile(FileUrl("/gen/20000"), fresh), EHttpError);
    EXPECT_THROW(FetchUrlToFile(FileUrl("/missing.jpg"), fresh), EHttpProtocolError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cover.jpg"});
}

} // namespace
} // namespace sonaris::test
