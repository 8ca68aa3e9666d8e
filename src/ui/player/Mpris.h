/*
 * Declares the MPRIS bridge. TMpris registers on the session bus and pushes property changes. The
 * two adaptors answer calls on org.mpris.MediaPlayer2 and on its Player interface by reading and
 * driving the player.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace sonaris {

class TCadenzor;

// The player on the session bus as an MPRIS media player
// ("org.mpris.MediaPlayer2.sonaris"), so that media keys and the desktop's
// sound menu reach the pre-listen. Nothing is registered when there is no
// session bus.
class TMpris : public QObject {
    Q_OBJECT
public:
    // A child of the player: it goes with the window.
    explicit TMpris(TCadenzor& player);
    ~TMpris() override;
    // True only when both the object path and the service name were registered.
    bool Registered() const { return FRegistered; }

    static const QString kService;

private:
    // Sends PropertiesChanged with just those player properties whose values differ from
    // FLastSent.
    void NotifyChanged();

    bool FRegistered = false;
    // The values sent last time. It is empty until the first notification, so that one carries
    // every property.
    QVariantMap FLastSent;
    QTimer FWatch; // a stream that plays to its end changes by itself
};

// org.mpris.MediaPlayer2
class TMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    TMprisRoot(TMpris* owner, TCadenzor& player);
    // The desktop may not quit the player, and Quit below does nothing.
    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Sonaris"); }
    // Both lists are empty: no URI is accepted, and OpenUri does nothing.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit() {}

private:
    // Refers to the player that TMpris is a child of, so the player outlives the adaptor.
    TCadenzor& FPlayer;
};

// org.mpris.MediaPlayer2.Player
class TMprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ HasStream)
    Q_PROPERTY(bool CanPause READ HasStream)
    Q_PROPERTY(bool CanSeek READ HasStream)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    TMprisPlayer(TMpris* owner, TCadenzor& player);
    QString PlaybackStatus() const;
    // MinimumRate and MaximumRate also read this, so 1.0 is the only rate, and SetRate ignores
    // what it is given.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    // Microseconds from the start of the stream, or 0 when there is no stream.
    qlonglong Position() const;
    bool No() const { return false; }
    bool Yes() const { return true; }
    // Backs CanPlay, CanPause and CanSeek, so all three are true only while a stream is loaded.
    bool HasStream() const;

public slots:
    // There is no track list: CanGoNext and CanGoPrevious read No, and these slots do nothing.
    void Next() {}
    void Previous() {}
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // offset is relative and in microseconds, while SetPosition takes an absolute position for the
    // given track.
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong position);

private:
    TCadenzor& FPlayer;
};

} // namespace sonaris
