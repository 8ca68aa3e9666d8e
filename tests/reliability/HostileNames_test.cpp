// Hostile titles and names from search results, links and plugins: every file
// must land inside its folder under a name that can be used (no empty, "." or
// ".." component, no control character, within the file system's 255-byte
// limit), and two uploads of one name must both be kept.
#include "downloads/DownloadTestEnv.h"

#include "catalogue/TrackList.h"
#include "catalogue/VKAudio.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "downloads/DownloadQueue.h"
#include "downloads/TrackDownload.h"
#include "net/HttpClient.h"
#include "plugins/PluginHost.h"
#include "standin/vk/VkPages.h"
#include "support/StubPluginHost.h"
#include "support/TestSeams.h"
#include "vk/VKParsers.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace sonaris::test {
namespace {

using standin::FileBytes;

constexpr qint64 kFileSize = 40000;
// Stands for a run of bytes that is not UTF-8, spliced into a page.
const QString kBadBytes = QStringLiteral("@BAD@");

QString Chars(std::initializer_list<char16_t> codes) {
    QString text;
    for (char16_t c : codes)
        text += QChar(c);
    return text;
}

// The hostile names, each used as an artist, a title, a link's end and a
// plugin's file name.
QStringList HostileNames() {
    return {
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../../../../tmp/escape"),
        QStringLiteral("..\\..\\windows"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("a/b\\c"),
        QStringLiteral("   "),
        QStringLiteral("tab\there"),
        QStringLiteral("bell") + QChar(7) + QStringLiteral("ring"),
        QStringLiteral("esc") + QChar(0x1b) + QStringLiteral("[31mred"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"),
        QStringLiteral("del") + QChar(0x7f) + QStringLiteral("x") + QChar(0x85) + QStringLiteral("y"),
        QStringLiteral("line\r\nbreak"),
        QString(300, u'a'),
        QString(200, u'я'),
        QString(100, u'€') + QStringLiteral(".mp3"),
        QStringLiteral("bad ") + kBadBytes + QStringLiteral(" bytes"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate"),
        QStringLiteral("rtl ") + Chars({0x202E}) + QStringLiteral("3pm.exe") + Chars({0x202C}),
        Chars({0x200F, 0x05E2, 0x05D1, 0x05E8, 0x05D9, 0x05EA, 0x200F}),
    };
}

// True when path lies inside folder and every component after it is usable.
::testing::AssertionResult UsableInside(const QString& folder, const QString& path) {
    const QString base = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return ::testing::AssertionFailure() << "no file at " << path.toStdString();
    if (!real.startsWith(base))
        return ::testing::AssertionFailure() << real.toStdString() << " is outside " << base.toStdString();
    if (real != QDir::cleanPath(path))
        return ::testing::AssertionFailure()
               << "the task's path " << path.toStdString() << " is not the file " << real.toStdString();
    for (const QString& part : real.mid(base.size()).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return ::testing::AssertionFailure() << "component \"" << part.toStdString() << "\"";
        if (part.toUtf8().size() > 255)
            return ::testing::AssertionFailure() << "component of " << part.toUtf8().size() << " bytes";
        if (!part.isValidUtf16())
            return ::testing::AssertionFailure() << "unpaired surrogate in " << part.toStdString();
        for (QChar c : part)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
                return ::testing::AssertionFailure()
                       << "character " << int(c.unicode()) << " in " << part.toStdString();
    }
    return ::testing::AssertionSuccess();
}

class HostileNamesTest : public TDownloadTest {
protected:
    void SetUp() override {
        TDownloadTest::SetUp();
        // Every storage host serves the same generated file.
        FServer.AddService(
            QStringLiteral("hostile-storage"),
            [](const QString& host) { return ServiceHosts().IsStorageHost(host); },
            [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                reply.SetGenerated(kFileSize);
                reply.AcceptRanges = true;
                reply.ContentType = "audio/mpeg";
            });
    }

    void ExpectFileLanded(const QString& folder, const std::shared_ptr<TDLInfo>& task, qint64 size) {
        SCOPED_TRACE(task->LocalPath().toStdString());
        EXPECT_EQ(task->State(), dsDone) << task->StatusText().toStdString();
        EXPECT_TRUE(UsableInside(folder, task->LocalPath()));
        EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, size));
    }
};

TEST_F(HostileNamesTest, SearchResultsLandInTheMusicFolder) {
    // A search page whose rows carry the names as artists and as titles;
    // served with invalid UTF-8 where the marker stands.
    const QStringList names = HostileNames();
    std::vector<standin::TDemoUpload> uploads;
    for (int i = 0; i < names.size() * 2; ++i) {
        standin::TDemoUpload u;
        u.AudioId = 100 + i;
        u.OwnerId = 7;
        u.Host = 1 + i % 3;
        u.FileName = QStringLiteral("f%1").arg(i);
        u.Artist = i % 2 == 0 ? names[i / 2] : QStringLiteral("Артист");
        u.Title = i % 4 < 2 ? names[i / 2] : names[(i / 2 + 1) % names.size()];
        u.Duration = 10;
        uploads.push_back(u);
    }
    // A second upload of every row under the same names.
    for (size_t i = 0, n = uploads.size(); i < n; ++i) {
        standin::TDemoUpload twin = uploads[i];
        twin.AudioId += 1000;
        twin.FileName += QStringLiteral("b");
        uploads.push_back(twin);
    }
    std::vector<const standin::TDemoUpload*> rows;
    for (const auto& u : uploads)
        rows.push_back(&u);
    QByteArray page = "\xEF\xBB\xBF" + standin::AudioSearchAnswer(rows.size(), rows).toUtf8();
    page.replace(kBadBytes.toUtf8(), QByteArray("\xFF\xFE\xC3\x28\xED\xA0\x80", 7));
    FServer.PutFile(QStringLiteral("/hostile.php"), page, "text/html; charset=utf-8");
    QString text;
    ASSERT_TRUE(FetchPageText(FileUrl("/hostile.php"), text));
    const TVKSearchPage parsed = ParseSearchPage(text, ServiceHosts().Host(hkVKSite));
    ASSERT_EQ(parsed.Entries.size(), uploads.size());

    AppOptions().AutoBitrate = true;
    AppOptions().AudioPath = Dir() + QStringLiteral("Music/");
    // The entries grouped into tracks as a search does; each track is then
    // downloaded twice, so a second file of the same name must find its own.
    TTrackList tracks;
    int nextId = 0;
    for (const TVKAudioEntry& entry : parsed.Entries)
        tracks.AddEntry(entry.Artist, entry.Title, entry.Duration, entry.URL, {}, nextId);
    QStringList shown;
    std::vector<std::shared_ptr<TDLInfo>> tasks;
    for (int t = 0; t < tracks.Count(); ++t) {
        TVKAudio* track = tracks.At(t);
        shown << track->Artist() + QStringLiteral(" - ") + track->Title();
        UseDefaultBitrateEvents(*track);
        for (int copy = 0; copy < 2; ++copy) {
            const auto task = QueueTrackDownload(track, true);
            ASSERT_TRUE(task) << shown.last().toStdString();
            ASSERT_TRUE(WaitFor([&] { return task->State() == dsQueued; }, 10000))
                << task->StatusText().toStdString();
            Run(task);
            tasks.push_back(task);
        }
    }
    // The names really reached the tracks.
    EXPECT_GT(tracks.Count(), names.size() / 2);
    EXPECT_TRUE(shown.filter(QString(100, u'a')).size() > 0) << shown.join('\n').toStdString();
    QStringList paths;
    for (const auto& task : tasks) {
        ExpectFileLanded(AppOptions().AudioPath, task, kFileSize);
        paths << task->LocalPath();
    }
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), qsizetype(tasks.size())) << "two uploads went into one file";
}

TEST_F(HostileNamesTest, LinksLandInTheDownloadFolder) {
    AppOptions().DefaultPath = Dir() + QStringLiteral("Links/");
    const QStringList names = HostileNames();
    int landed = 0;
    for (int i = 0; i < names.size(); ++i) {
        // The raw name as the link's end, and once percent-encoded.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(names[i]));
        for (const QString& end : {names[i], encoded}) {
            const auto task = TDLInfo::AddDownload(FileUrl(QStringLiteral("/gen/%1/").arg(1000 + i)) + end,
                                                   QString(), dsQueued);
            Run(task);
            SCOPED_TRACE(task->SourceURL().toStdString());
            if (task->State() == dsError) {
                // The address itself may be refused or lead nowhere (curl
                // resolves ".."); whatever file was made must still be usable.
                if (QFileInfo::exists(task->LocalPath())) {
                    EXPECT_TRUE(UsableInside(AppOptions().DefaultPath, task->LocalPath()));
                }
            } else {
                ExpectFileLanded(AppOptions().DefaultPath, task, 1000 + i);
                ++landed;
            }
            // Two links may name one file: the second resumes it, as the program does.
            DownloadQueue().Clear();
            QDir(AppOptions().DefaultPath).removeRecursively();
        }
    }
    EXPECT_GE(landed, names.size()) << "too few links were fetched to prove anything";
}

// Hands every "plugin://" link to a fake plugin that names the file.
class TNamingPlugin final : public TStubPluginHost {
public:
    int FindPlugin(const QString& link) override {
        return link.startsWith(QStringLiteral("plugin://")) ? 0 : -1;
    }
    QString GetInfo(int, int) override { return QStringLiteral("Имена"); }
    bool IsBusy(int, QString&) override { return false; }
    TPluginResult ProcessLink(int, QString& link, QString& fileName, const TPluginStatus&) override {
        const int index = link.mid(9).toInt();
        link = QStringLiteral("http://") + standin::kFilesHost + QStringLiteral("/gen/%1").arg(2000 + index);
        fileName = HostileNames()[index];
        return {0, QString()};
    }
    void SetActive(int, bool) override {}
    int ImageIndex(int) override { return 0; }
};

TEST_F(HostileNamesTest, PluginFileNamesLandInTheDownloadFolder) {
    SetPluginHost(std::make_unique<TNamingPlugin>());
    AppOptions().DefaultPath = Dir() + QStringLiteral("Plugin/");
    const QStringList names = HostileNames();
    for (int i = 0; i < names.size(); ++i) {
        const auto task = TDLInfo::AddDownload(QStringLiteral("plugin://%1").arg(i), QString(), dsQueued);
        Run(task);
        ExpectFileLanded(AppOptions().DefaultPath, task, 2000 + i);
        DownloadQueue().Clear();
        QDir(AppOptions().DefaultPath).removeRecursively();
    }
    SetPluginHost(nullptr);
}

} // namespace
} // namespace sonaris::test
