#include "StandInFixture.h"
#include "net/Transfer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

// Records the callbacks of each transfer it makes into its fields, so a second transfer in one
// test overwrites them.
class Transfer : public StandInTest {
protected:
    // A download transfer as the worker makes it.
    std::unique_ptr<TTransfer> Make() {
        auto client = CreateHttpClient(false);
        client->SetCookieJar(PluginCookieJar());
        auto t = std::make_unique<TTransfer>(std::move(client));
        // Receives the announced body length and the offset the body is written from.
        t->OnWorkBegin = [this](std::int64_t announced, std::int64_t start) {
            Announced = announced;
            Start = start;
        };
        t->OnWork = [this](std::int64_t count) { Counts.push_back(count); };
        return t;
    }
    // Both stay -1 until OnWorkBegin runs, so a test can tell it never ran.
    std::int64_t Announced = -1, Start = -1;
    std::vector<std::int64_t> Counts;
};

TEST_F(Transfer, ResumedAnswerLandsAtItsRangeStart) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    file.write(FileBytes(0, 1000));
    auto t = Make();
    // The buffer holds FileBytes(0, 1000); asking from 999 overlaps one byte, and the 206 body of
    // 5000 - 999 = 4001 bytes is written from offset 999.
    t->SetRange("bytes=999-");
    t->Get(FileUrl("/gen/5000"), file);
    EXPECT_EQ(LastRequest().Header("Range"), "bytes=999-");
    EXPECT_EQ(t->ResponseCode(), 206);
    EXPECT_EQ(Announced, 4001);
    EXPECT_EQ(Start, 999);
    EXPECT_EQ(t->RangeStart(), 999);
    ASSERT_FALSE(Counts.empty());
    EXPECT_EQ(Counts.back(), 4001);
    EXPECT_TRUE(std::is_sorted(Counts.begin(), Counts.end()));
    EXPECT_EQ(file.data(), FileBytes(0, 5000));
}

TEST_F(Transfer, AnswerIgnoringTheRangeOverwritesFromTheStart) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    // The write leaves the position at 1000; the whole 200 answer must still land at offset 0 and
    // replace the 'z' bytes.
    file.write(QByteArray(1000, 'z'));
    TFault ignore;
    ignore.IgnoreRange = true;
    AddFault(ignore);
    auto t = Make();
    t->SetRange("bytes=999-");
    t->Get(FileUrl("/gen/5000"), file);
    EXPECT_EQ(t->ResponseCode(), 200);
    EXPECT_EQ(Announced, 5000);
    EXPECT_EQ(Start, 0);
    EXPECT_EQ(file.data(), FileBytes(0, 5000));
}

TEST(ContentRange, ReadOnlySatisfiedByteRanges) {
    const struct {
        const char* Value;
        bool Ok;
        std::int64_t First, Last, Total;
    } cases[] = {
        {"bytes 999-4999/5000", true, 999, 4999, 5000},
        {"BYTES 0-0/1", true, 0, 0, 1},
        {"bytes 10-19/*", true, 10, 19, -1},
        {" bytes 5-9/10 ", true, 5, 9, 10},
        {"bytes */5000", false, 0, 0, 0},
        {"bytes 20-10/50", false, 0, 0, 0},
        {"bytes 0-5000/5000", false, 0, 0, 0},
        {"bytes x7-y/z", false, 0, 0, 0},
        {"items 0-1/2", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    // Accepted: any case of the unit, surrounding spaces, and '*' as total, read as -1. Refused:
    // an unsatisfied range, last before first, last not below total, non-digits, another unit and
    // an empty value.
    for (const auto& c : cases) {
        TContentRange range;
        EXPECT_EQ(ParseContentRange(c.Value, range), c.Ok) << c.Value;
        if (c.Ok) {
            EXPECT_EQ(range.First, c.First) << c.Value;
            EXPECT_EQ(range.Last, c.Last) << c.Value;
            EXPECT_EQ(range.Total, c.Total) << c.Value;
        }
    }
}

// Nothing of a 206 that does not fit reaches the stream.
TEST_F(Transfer, MismatchedRangesAreRefusedUnwritten) {
    const struct {
        const char* Lie;
        int Change;
        std::int64_t KnownTotal;
    } cases[] = {{"zero", 0, 0}, {"beyond", 0, 0}, {"garbage", 0, 0}, {"total", 0, 5000}, {"", 9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lie);
        QBuffer file;
        file.open(QIODevice::ReadWrite);
        file.write(FileBytes(0, 1000));
        TFault fault;
        // Each case gives one 206 answer that must not fit: four lies in Content-Range, the
        // 'total' one checked against a known total of 5000, and one with ChangeBody 9 instead.
        fault.LieRange = c.Lie;
        fault.ChangeBody = c.Change;
        fault.IgnoreIfRange = true;
        fault.Times = 1;
        AddFault(fault);
        auto t = Make();
        t->SetRange("bytes=999-");
        t->SetIfRange("\"g5000-\"");
        t->SetKnownTotal(c.KnownTotal);
        // The fixture lives across all cases, so progress is reset; it must stay empty, since the
        // mismatch is refused before any byte is written.
        Counts.clear();
        EXPECT_THROW(t->Get(FileUrl("/gen/5000"), file), EResumeMismatch);
        EXPECT_EQ(t->ResponseCode(), 206);
        EXPECT_TRUE(Counts.empty());
        EXPECT_EQ(file.data(), FileBytes(0, 1000));
    }
    EXPECT_EQ(LastRequest().Header("If-Range"), "\"g5000-\"");
}

TEST_F(Transfer, IfRangeOfAnOlderVersionBringsTheWholeFile) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    file.write(QByteArray(8000, 'x'));
    auto t = Make();
    t->SetRange("bytes=999-");
    t->SetIfRange("\"an older version\"");
    t->Get(FileUrl("/gen/5000"), file);
    EXPECT_EQ(t->ResponseCode(), 200);
    EXPECT_EQ(t->Validator(), "\"g5000-\"");
    EXPECT_EQ(file.data(), FileBytes(0, 5000)) << "the whole answer replaces the old bytes and their tail";
}

TEST_F(Transfer, RedirectBeforeARangedAnswerDoesNotTouchTheFile) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    file.write(FileBytes(0, 1000));
    TFault redirect;
    redirect.RedirectTo = FileUrl("/gen/3000");
    // Only /moved redirects; the range goes on to /gen/3000, whose ranged answer resumes at 999,
    // and the redirect answer writes nothing.
    AddFault(redirect, "/moved");
    auto t = Make();
    t->SetRange("bytes=999-");
    t->Get(FileUrl("/moved"), file);
    EXPECT_EQ(Start, 999);
    EXPECT_EQ(file.data(), FileBytes(0, 3000));
}

TEST_F(Transfer, ErrorAnswersAndUnannouncedLengths) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    file.write("keep");
    auto t = Make();
    // A 404 throws before the body starts: OnWorkBegin never runs, so Announced stays -1.
    EXPECT_THROW(t->Get(FileUrl("/missing"), file), EHttpProtocolError);
    EXPECT_EQ(t->ResponseCode(), 404);
    EXPECT_EQ(file.data(), "keep") << "an error page must not reach the file";
    EXPECT_EQ(Announced, -1);

    TFault noLength;
    // Without Content-Length the announced length is 0, and the 200 body still replaces 'keep'
    // from offset 0.
    noLength.NoContentLength = true;
    AddFault(noLength);
    auto u = Make();
    u->Get(FileUrl("/gen/3000"), file);
    EXPECT_EQ(Announced, 0);
    EXPECT_EQ(file.data(), FileBytes(0, 3000));
}

TEST_F(Transfer, CutBodyFailsWithTheAnswersStatus) {
    TFault cut;
    cut.CutAfterBytes = 2000;
    AddFault(cut);
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    auto t = Make();
    // bytes=0- makes the answer a 206, whose code must still be readable after the failure.
    t->SetRange("bytes=0-");
    // The protocol-error handler comes before the broader EHttpError one, so the test passes only
    // when the cut body ends in an EHttpError of another kind.
    try {
        t->Get(FileUrl("/gen/100000"), file);
        FAIL() << "a cut body must fail";
    } catch (const EHttpProtocolError&) {
        FAIL() << "a cut body is not a protocol error";
    } catch (const EHttpError&) {
    }
    EXPECT_EQ(t->ResponseCode(), 206);
    EXPECT_EQ(file.data(), FileBytes(0, 2000));
}

TEST_F(Transfer, CloseFromTheProgressHandlerEndsAtOnce) {
    TFault slow;
    // At 200000 bytes per second the 1000000-byte body takes about five seconds, so Close lands
    // mid-body.
    slow.BytesPerSecond = 200000;
    AddFault(slow);
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    auto t = Make();
    // The handler captures the raw pointer because it is stored inside the very transfer it
    // closes.
    TTransfer* raw = t.get();
    t->OnWork = [raw, this](std::int64_t count) {
        Counts.push_back(count);
        raw->Close();
    };
    EXPECT_THROW(t->Get(FileUrl("/gen/1000000"), file), EHttpError);
    EXPECT_EQ(Counts.size(), 1u);
    EXPECT_EQ(t->ResponseCode(), 200);
}

TEST_F(Transfer, CloseFromAnotherThreadEndsWithinASecond) {
    TFault slow;
    // 100000000 bytes at 50000 per second would take 2000 s, so only Close can end this download.
    slow.BytesPerSecond = 50000;
    AddFault(slow);
    QTemporaryDir dir;
    QFile file(dir.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    auto t = Make();
    std::atomic<bool> started{false};
    t->OnWork = [&](std::int64_t) { started.store(true); };
    std::atomic<qint64> endedAfterMs{-1};
    QElapsedTimer sinceClose;
    std::thread worker([&] {
        try {
            t->Get(FileUrl("/gen/100000000"), file);
        } catch (const EHttpError&) {
        }
        endedAfterMs.store(sinceClose.elapsed());
    });
    // Close comes only after the first progress call, once the body is flowing, and the clock
    // starts just before it.
    while (!started.load())
        std::this_thread::yield();
    sinceClose.start();
    t->Close();
    worker.join();
    EXPECT_GE(endedAfterMs.load(), 0);
    EXPECT_LT(endedAfterMs.load(), 1000);
}

TEST_F(Transfer, SharedJarServesManyThreadsAtOnce) {
    TFault setter;
    // Only answers under /gen/1/ set shared=1.
    setter.SetCookies = {"shared=1; path=/"};
    AddFault(setter, "/gen/1/");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            for (int k = 0; k < 10; ++k) {
                try {
                    auto client = CreateHttpClient(false);
                    client->SetCookieJar(PluginCookieJar());
                    // Each thread sets its own cookie t<i> ten times, ending with t<i>=9, while
                    // the others read and write the same jar.
                    PluginCookieJar()->AddCookie(QStringLiteral("t%1=%2").arg(i).arg(k), standin::kFilesHost);
                    client->Get(FileUrl(QStringLiteral("/gen/1/%1").arg(i)));
                    client->Get(FileUrl("/gen/2"));
                    PluginCookieJar()->Lines();
                } catch (const EHttpError&) {
                    failures.fetch_add(1);
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Each t<i> must show its last value, 9.
    const QString header = PluginCookieJar()->CookieHeaderFor(standin::kFilesHost);
    EXPECT_TRUE(header.contains("shared=1"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(header.contains(QStringLiteral("t%1=9").arg(i))) << header.toStdString();
    EXPECT_TRUE(LastRequest().Cookies.contains("shared"));
    // The jar outlives the test, so it is emptied.
    PluginCookieJar()->Clear();
}

} // namespace
} // namespace sonaris::test
