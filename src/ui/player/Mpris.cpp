/*
 * Puts the player on the D-Bus session bus under the MPRIS interfaces. TMpris owns two adaptors:
 * TMprisRoot for the window and TMprisPlayer for playback. Both read the current TCadenzor state
 * on each bus call. Positions cross the bus in microseconds but live in the stream as bytes of
 * output audio, so every conversion goes through Microseconds and Bytes. Changes are pushed by
 * NotifyChanged, which runs on each PlayerChanged and once a second and sends only the values that
 * differ from the last ones sent.
 */
#include "ui/player/Mpris.h"

#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "ui/player/Cadenzor.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace sonaris {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kTrackId = QStringLiteral("/org/sonaris/Track/Current");
// Bytes of output audio per microsecond: one second holds kOutputRate frames of kBytesPerFrame
// bytes, spread over 1e6 microseconds.
constexpr double kBytesPerMicrosecond = double(kOutputRate) * kBytesPerFrame / 1e6;

// The cast truncates toward zero, so a byte count that falls inside a microsecond rounds down to
// the earlier microsecond.
qlonglong Microseconds(std::int64_t bytes) {
    return qlonglong(double(bytes) / kBytesPerMicrosecond);
}

std::int64_t Bytes(qlonglong microseconds) {
    return std::int64_t(double(microseconds) * kBytesPerMicrosecond);
}

} // namespace

const QString TMpris::kService = QStringLiteral("org.mpris.MediaPlayer2.sonaris");

TMpris::TMpris(TCadenzor& player) : QObject(&player) {
    // The adaptors must exist before registerObject so that Qt exports them with the object; as
    // children of this they are deleted with it.
    new TMprisRoot(this, player);
    new TMprisPlayer(this, player);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Both the object and the service name must register for FRegistered to be set, and the
    // destructor undoes them only then.
    FRegistered = bus.registerObject(kObjectPath, this) && bus.registerService(kService);
    connect(&player, &TCadenzor::PlayerChanged, this, &TMpris::NotifyChanged);
    connect(&FWatch, &QTimer::timeout, this, &TMpris::NotifyChanged);
    FWatch.start(1000);
}

TMpris::~TMpris() {
    if (!FRegistered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kObjectPath);
}

void TMpris::NotifyChanged() {
    const auto* player = findChild<TMprisPlayer*>();
    const QVariantMap now{{"PlaybackStatus", player->PlaybackStatus()},
                          {"Metadata", player->Metadata()},
                          {"Volume", player->Volume()},
                          {"CanPlay", player->HasStream()},
                          {"CanPause", player->HasStream()},
                          {"CanSeek", player->HasStream()}};
    // FLastSent starts empty, so the first call finds every key changed and sends all six; later
    // calls send only those that differ. Position is not among them, because jumps are announced
    // by Seeked.
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (FLastSent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    FLastSent = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments of PropertiesChanged are the interface name, the changed values and an empty
    // list of invalidated names.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

TMprisRoot::TMprisRoot(TMpris* owner, TCadenzor& player) : QDBusAbstractAdaptor(owner), FPlayer(player) {}

void TMprisRoot::Raise() {
    FPlayer.show();
    FPlayer.raise();
    FPlayer.activateWindow();
}

TMprisPlayer::TMprisPlayer(TMpris* owner, TCadenzor& player) : QDBusAbstractAdaptor(owner), FPlayer(player) {}

QString TMprisPlayer::PlaybackStatus() const {
    const TAudioStream* stream = FPlayer.Stream();
    if (!stream)
        return "Stopped";
    // Stalled counts as Playing, so a stream that waits for data still reports playing; any
    // unlisted state reports Stopped.
    switch (stream->State()) {
    case TStreamState::Playing:
    case TStreamState::Stalled:
        return "Playing";
    case TStreamState::Paused:
        return "Paused";
    default:
        return "Stopped";
    }
}

QVariantMap TMprisPlayer::Metadata() const {
    if (!FPlayer.Stream())
        return {};
    // There is only ever one track, so its id is a fixed path, and SetPosition checks calls
    // against it.
    QVariantMap data{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(kTrackId))},
                     {"xesam:title", FPlayer.PlayingTitle()},
                     {"mpris:length", Microseconds(FPlayer.Stream()->Length())}};
    // xesam:artist is a list of strings, and it is left out when the artist is empty.
    if (!FPlayer.PlayingArtist().isEmpty())
        data.insert("xesam:artist", QStringList{FPlayer.PlayingArtist()});
    return data;
}

double TMprisPlayer::Volume() const {
    return FPlayer.Volume();
}

void TMprisPlayer::SetVolume(double volume) {
    FPlayer.SetVolume(volume);
}

qlonglong TMprisPlayer::Position() const {
    return FPlayer.Stream() ? Microseconds(FPlayer.Stream()->Position()) : 0;
}

bool TMprisPlayer::HasStream() const {
    return FPlayer.Stream() != nullptr;
}

void TMprisPlayer::Pause() {
    FPlayer.PausePlayback();
}

void TMprisPlayer::PlayPause() {
    // This goes by the reported status, so a stalled stream is paused rather than started.
    if (PlaybackStatus() == "Playing")
        FPlayer.PausePlayback();
    else
        FPlayer.StartPlayback();
}

void TMprisPlayer::Stop() {
    FPlayer.StopPlayback();
}

void TMprisPlayer::Play() {
    FPlayer.StartPlayback();
}

void TMprisPlayer::Seek(qlonglong offset) {
    if (TAudioStream* stream = FPlayer.Stream()) {
        // offset is relative and in microseconds. Example: at two seconds, an offset of minus five
        // seconds clamps to byte 0.
        const std::int64_t target = std::max<std::int64_t>(0, stream->Position() + Bytes(offset));
        if (target >= stream->Length())
            return; // past the end would mean the next track, and there is none
        stream->SetPosition(target);
        // Seeked carries the position read back from the stream, in microseconds.
        emit Seeked(Position());
    }
}

void TMprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    TAudioStream* stream = FPlayer.Stream();
    // The call is ignored with no stream, for another track id, for a negative position, or for
    // one past Length; a position exactly at Length is accepted.
    if (!stream || trackId.path() != kTrackId || position < 0 || Bytes(position) > stream->Length())
        return;
    stream->SetPosition(Bytes(position));
    emit Seeked(Position());
}

} // namespace sonaris
