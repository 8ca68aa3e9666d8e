// The player as an MPRIS media player on a private session bus, driven by
// the gdbus and dbus-send programs as a desktop would.
#include "PlaybackTestFiles.h"
#include "UiTestEnv.h"

#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "support/TestSeams.h"
#include "ui/player/Cadenzor.h"
#include "ui/player/Mpris.h"

#include <QProcess>
#include <QSlider>

namespace sonaris::test {
namespace {

// One second of output audio in bytes: the output rate times the bytes per frame. Stream positions
// are compared against this value.
constexpr std::int64_t kSecond = std::int64_t(kOutputRate) * kBytesPerFrame;

class MprisTest : public TUiTest {
protected:
    // Runs a client program while this process keeps serving the bus.
    static QString Client(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // The test polls instead of blocking so that this process keeps answering the bus. A
        // blocking wait would leave the gdbus call unanswered until it timed out.
        EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString Invoke(const QString& method, const QStringList& arguments) {
        return Client("gdbus", QStringList{"call", "--session", "--dest", TMpris::kService, "--object-path",
                                           "/org/mpris/MediaPlayer2", "--method", method} +
                                   arguments);
    }
    static QString Call(const QString& method, const QStringList& arguments = {}) {
        return Invoke("org.mpris.MediaPlayer2.Player." + method, arguments);
    }
    // gdbus prints a property as a variant such as (<'Playing'>,). The text between the first '<'
    // and the next '>' is 'Playing', quotes included, which is why the expected strings keep their
    // quotes.
    static QString Get(const QString& property) {
        return Invoke("org.freedesktop.DBus.Properties.Get", {"org.mpris.MediaPlayer2.Player", property})
            .section(QChar('<'), 1)
            .section(QChar('>'), 0, 0);
    }
};

// TMpris must register its service name on the session bus; without a bus the test stops at the
// first assertion.
TEST_F(MprisTest, MediaKeysAndTheSoundMenuControlThePlayer) {
    TAudioEngine engine;
    TCadenzor player;
    auto* mpris = new TMpris(player);
    ASSERT_TRUE(mpris->Registered()) << "needs a session bus (dbus-run-session)";
    EXPECT_EQ(Get("PlaybackStatus"), "'Stopped'");

    // The player starts on a finished six-second tone, so Playing is reported once a stream
    // exists.
    test::WriteFile(Dir() + "Artist - Song.mp3", ToneMp3(440, 6.0));
    auto task = AddTask("Artist - Song.mp3", dsDone);
    player.StartPrelisten("Artist", "Song", task);
    ASSERT_TRUE(WaitFor([&] { return player.Stream() != nullptr; }, 3000));
    EXPECT_EQ(Get("PlaybackStatus"), "'Playing'");
    const QString metadata =
        Invoke("org.freedesktop.DBus.Properties.Get", {"org.mpris.MediaPlayer2.Player", "Metadata"});
    EXPECT_TRUE(metadata.contains("'xesam:title': <'Song'>")) << metadata.toStdString();
    EXPECT_TRUE(metadata.contains("'xesam:artist': <['Artist']>")) << metadata.toStdString();

    Call("Pause");
    EXPECT_EQ(player.Stream()->State(), TStreamState::Paused);
    Call("PlayPause");
    EXPECT_EQ(player.Stream()->State(), TStreamState::Playing);
    Call("PlayPause");
    EXPECT_EQ(Get("PlaybackStatus"), "'Paused'");
    Call("Play");
    EXPECT_EQ(Get("PlaybackStatus"), "'Playing'");

    // MPRIS positions are in microseconds, so 3000000 means 3 s. The track path must match the
    // current track's path.
    Call("SetPosition", {"/org/sonaris/Track/Current", "3000000"});
    EXPECT_NEAR(double(player.Stream()->Position()), 3.0 * kSecond, 0.05 * kSecond);
    // The "--" keeps gdbus from reading -1000000 as an option. A seek of -1 s from about 3 s lands
    // near 2 s, and the wider tolerance covers the playback that happened in between.
    Call("Seek", {"--", "-1000000"});
    EXPECT_NEAR(double(player.Stream()->Position()), 2.0 * kSecond, 0.3 * kSecond);
    // A SetPosition for a different track path leaves the position above one second.
    Call("SetPosition", {"/org/other/Track", "0"}); // not this track: ignored
    EXPECT_GT(player.Stream()->Position(), kSecond);

    // Volume is set through the Properties interface with dbus-send's variant syntax. A value of
    // 0.25 should show as 25 on the volume slider and as 0.25 on the stream.
    Client("dbus-send", {"--session", "--print-reply", "--dest=" + TMpris::kService,
                         "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Set",
                         "string:org.mpris.MediaPlayer2.Player", "string:Volume", "variant:double:0.25"});
    EXPECT_EQ(player.findChild<QSlider*>("AdvTrackBar1")->value(), 25);
    EXPECT_DOUBLE_EQ(player.Stream()->Volume(), 0.25);

    // Stop keeps the stream but sets its position back to 0.
    Call("Stop");
    EXPECT_EQ(player.Stream()->State(), TStreamState::Stopped);
    EXPECT_EQ(player.Stream()->Position(), 0);
    EXPECT_EQ(Get("PlaybackStatus"), "'Stopped'");
}

} // namespace
} // namespace sonaris::test
