// The worker's texts and arithmetic, and names that must stay in their folder.
#include "downloads/DLInfo.h"
#include "downloads/DLItemProcess.h"
#include "downloads/SafePath.h"
#include "net/HttpErrors.h"

#include <QLocale>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

// The speed is bytes per second shown in Kb/s (153600 gives 150.0), the size is in MiB (5505024 /
// 1048576 = 5.25), and 95 seconds show as 1:35. Only the speed follows the default locale's
// decimal separator; the size always uses a comma.
TEST(TaskTexts, ProgressText) {
    QLocale::setDefault(QLocale::c());
    const qint64 mb525 = 5505024; // 5.25 MiB
    EXPECT_EQ(TDLItemProcess::ProgressText(150 * 1024, mb525, 95),
              QStringLiteral("150.0 Kb/s [5,25 мб] 1:35"));
    // A speed of 0 shows the waiting text in place of the numbers.
    EXPECT_EQ(TDLItemProcess::ProgressText(0, mb525, 95), QStringLiteral("Ожидание ответа..."));
    EXPECT_EQ(TDLItemProcess::ProgressText(1536, 0, -1), QStringLiteral("1.5 Kb/s [0 мб] "))
        << "no remaining time without a known size";
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(TDLItemProcess::ProgressText(150 * 1024, mb525, 95),
              QStringLiteral("150,0 Kb/s [5,25 мб] 1:35"));
    // The C locale is restored so later tests do not depend on the Russian one.
    QLocale::setDefault(QLocale::c());
}

// The shown speed moves a tenth of the way to the new sample: 0 toward 100000 gives 10000, and
// 10000 gives 10000 + 90000 / 10 = 19000. A third argument of 2 halves the step to 5000. Halves
// round to even.
TEST(TaskTexts, SpeedMovesATenthOfTheWay) {
    EXPECT_EQ(TDLItemProcess::SmoothSpeed(0, 100000, 1), 10000);
    EXPECT_EQ(TDLItemProcess::SmoothSpeed(10000, 100000, 1), 19000);
    EXPECT_EQ(TDLItemProcess::SmoothSpeed(0, 100000, 2), 5000);
    EXPECT_EQ(TDLItemProcess::SmoothSpeed(0, 25, 1), 2) << "2.5 rounds to even";
    EXPECT_EQ(TDLItemProcess::SmoothSpeed(0, 35, 1), 4) << "3.5 rounds to even";
}

// The percent is restored from bytes on disk over the size: 2500000 of 10000000 gives 25. Halves
// round to even, and sizes beyond 32 bits still give 75 for 3 parts in 4.
TEST(TaskTexts, RestoredPercent) {
    EXPECT_EQ(TDLInfo::PercentOf(2500000, 10000000), 25);
    EXPECT_EQ(TDLInfo::PercentOf(5, 1000), 0) << "0.5 rounds to even";
    EXPECT_EQ(TDLInfo::PercentOf(15, 1000), 2) << "1.5 rounds to even";
    EXPECT_EQ(TDLInfo::PercentOf(3LL << 31, 4LL << 31), 75) << "sizes past 2 GiB";
}

// FailureText returns whether the error ends the task and fills the text to show. An EHttpError
// with code 200, 206 or 303 returns false with no text. The socket timeouts 10060 and ETIMEDOUT
// share one message, while other errors fall back to the code and their own message.
TEST(TaskTexts, FailureTable) {
    const QString noServer = QStringLiteral("Сервер не отвечает. Попробуйте позже.");
    struct TCase {
        std::function<void()> Raise;
        int Code;
        bool Fails;
        QString Text;
    };
    const TCase cases[] = {
        {[] { throw EReadTimeout(QStringLiteral("read")); }, 200, true,
         QStringLiteral("Превышено время ожидания ответа. Попробуйте позже.")},
        {[] { throw EConnectTimeout(QStringLiteral("connect")); }, -1, true, noServer},
        {[] { throw ESocketError(10060, QStringLiteral("timed out")); }, -1, true, noServer},
        {[] { throw ESocketError(ETIMEDOUT, QStringLiteral("timed out")); }, -1, true, noServer},
        {[] { throw ESocketError(ECONNREFUSED, QStringLiteral("refused")); }, -1, true,
         QStringLiteral("Ошибка -1: refused")},
        {[] { throw EHttpError(QStringLiteral("cut")); }, 200, false, QString()},
        {[] { throw EHttpError(QStringLiteral("cut")); }, 206, false, QString()},
        {[] { throw EHttpError(QStringLiteral("cut")); }, 303, false, QString()},
        {[] { throw EHttpProtocolError(404, "Not Found", "", QStringLiteral("HTTP/1.1 404 Not Found")); },
         404, true, QStringLiteral("Файл не найден")},
        {[] { throw EHttpProtocolError(403, "Forbidden", "", QStringLiteral("HTTP/1.1 403 Forbidden")); },
         403, true, QStringLiteral("Ошибка 403: HTTP/1.1 403 Forbidden")},
        {[] { throw EHttpError(QStringLiteral("closed")); }, -1, true, QStringLiteral("Ошибка -1: closed")},
        {[] { throw EFileError(QStringLiteral("Не удалось открыть файл x")); }, -1, true,
         QStringLiteral("Не удалось открыть файл x")},
    };
    // Each case throws on purpose, and catching std::exception checks that every one of these
    // error classes derives from it.
    for (const TCase& c : cases) {
        try {
            c.Raise();
        } catch (const std::exception& error) {
            QString text;
            EXPECT_EQ(TDLItemProcess::FailureText(error, c.Code, text), c.Fails) << error.what();
            EXPECT_EQ(text, c.Text) << error.what();
        }
    }
}

// Network names are kept inside the folder. A ".." part becomes "_", a backslash counts as a
// separator, and leading or doubled slashes collapse. A name that is empty or "." becomes "_", and
// a long name is cut to 255 characters with its extension kept (251 + 4).
TEST(TaskTexts, NamesFromTheNetworkStayInTheirFolder) {
    const QString long300 = QString(300, QLatin1Char('a'));
    const std::pair<QString, QString> cases[] = {
        {"../../etc/passwd", "/d/_/_/etc/passwd"},
        {"..\\..\\x.mp3", "/d/_/_/x.mp3"},
        {"Кино/Кино - Группа крови [битрейт].mp3", "/d/Кино/Кино - Группа крови [битрейт].mp3"},
        {"/abs//name", "/d/abs/name"},
        {".", "/d/_"},
        {"", "/d/_"},
        {long300 + ".mp3", "/d/" + QString(251, QLatin1Char('a')) + ".mp3"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(ConfinedPath(QStringLiteral("/d/"), name), path) << name.toStdString();
    // Within a single name the slash becomes "_", so "../x" is kept as one harmless name, while
    // ".." alone becomes "_".
    EXPECT_EQ(ConfinedName(QStringLiteral("../x")), QStringLiteral(".._x"));
    EXPECT_EQ(ConfinedName(QStringLiteral("..")), QStringLiteral("_"));
    // A cut never splits a character: 200 two-byte letters make 400 bytes.
    const QString cyr = ConfinedName(QString(200, QChar(0x0416)) + QStringLiteral(".mp3"));
    EXPECT_LE(cyr.toUtf8().size(), 255);
    EXPECT_TRUE(cyr.endsWith(QStringLiteral(".mp3")));
}

} // namespace
} // namespace sonaris::test
