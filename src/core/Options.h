#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace sonaris {

inline const QString kDefaultLastFmApiKey = QStringLiteral("e2c4a6b8d0f1e3c5a7b9d1f3e5c7a9b0");
// The text Mail.Ru's video player mixes into the key of a file address.
inline const QString kDefaultMailRuKeySalt = QStringLiteral("3c9f1");

// Where the settings store looks for things. System() gives the real places;
// tests and "--data DIR" fill in their own.
struct TOptionsPlaces {
    QString ExeDir;        // folder of the program ("Options.xml" here means portable mode)
    QString LocalAppData;  // the user's local application data folder
    QString DownloadDir;   // the user's download folder
    QString DataOverride;  // when set, the data folder is this, whatever else holds
    QString SettingsFile;  // empty: the native QSettings of "Brenox"/"Sonaris3"; else an INI file
    QString WinampCommand; // the player's open command text (absent on Linux)

    static TOptionsPlaces System();
};

// Every user setting. One instance, AppOptions(), read and assigned directly on
// the user-interface thread; worker threads take copies of what they need.
// Folder fields always end with "/".
class TOptions {
public:
    explicit TOptions(const TOptionsPlaces& Places = TOptionsPlaces::System());

    QString DefaultPath;
    QString DataPath; // not stored: the folder of "Options.xml" and the other state files
    QString AudioPath;
    QString AudioFormat;
    QString WinampExe;
    QString ProxyHost;
    QString ProxyPort;
    QString VKLogin;
    // In memory only: the file always holds an empty "VKPass"; the password is
    // kept in the system keyring (or, with no keyring, for the run only).
    QString VKPass;
    int BitrateFileCount = 30;
    int LimitThreads = 3;
    int SoundVolume = 10;
    int NeedBitrate = 320;
    bool IconInTray = true;
    bool MinToTray = true;
    bool AutoBitrate = false;
    bool SaveAudioPass = true;
    bool UseProxy = false;
    bool UseAudioSignal = true;
    bool UsePopupSignal = true;
    bool UseIExplore = false;     // not stored; the "PI" flag of the registry settings
    bool DownloadsRunning = true; // not stored
    bool ShowBtnOpenFolder = false;
    bool ShowBtnThreadCnt = false;
    bool ShowResultPanel = false;
    // Finished audio downloads get artist and title tags (ID3v2).
    bool TagAudioFiles = true;
    // The public key installers must be signed with (base64 Ed25519); empty
    // means the built-in key.
    QString UpdateKey;
    // The key the music-information service knows this program by; an
    // empty one (a file from before the setting) means kDefaultLastFmApiKey.
    QString LastFmApiKey = kDefaultLastFmApiKey;
    // The text of Mail.Ru's video keys; empty means kDefaultMailRuKeySalt.
    QString MailRuKeySalt = kDefaultMailRuKeySalt;

    // Reads DataPath + "Options.xml" when it exists. Unknown root names are
    // accepted; missing texts become empty, bad numbers and booleans keep their
    // values. A scrambled "VKPass" from an older file is moved to the keyring;
    // otherwise, with SaveAudioPass, the password comes from the keyring.
    // Numbers out of the range the options window offers are brought to the
    // nearest end of it. A damaged file leaves the defaults, is kept as
    // "Options.xml.bad" (unless keepDamaged is false: read-only use) and sets
    // LoadError() to a message for the user; a file that cannot be read (no
    // access) leaves the defaults too, sets LoadError() and LoadDenied().
    void LoadOptions(bool keepDamaged = true);
    const QString& LoadError() const { return FLoadError; }
    bool LoadDenied() const { return FLoadDenied; }
    // The reading step of LoadOptions on the file's bytes; false when they are
    // not an XML document (nothing is changed then).
    bool LoadOptionsXml(const QByteArray& Xml);
    // Writes DataPath + "Options.xml" atomically, readable by its owner only,
    // with an empty "VKPass"; stores or forgets the password in the keyring.
    // Throws ESonarisError when the file cannot be written.
    void SaveOptions();

    // Portable mode: "Options.xml" in the program's folder. Switching it on moves
    // DataPath there; off moves it to the local data folder and deletes the
    // program folder's "Options.xml" at once.
    bool PortableMode() const;
    void SetPortableMode(bool On);
    const QString& ExeDir() const { return FExeDir; }

    // True when the password could not be kept in a keyring and lives for this run only.
    bool PasswordForRunOnly() const { return FPasswordForRunOnly; }

    // Stored field names in file order, and text access by name for the
    // command line. SetFieldText throws ESonarisError for an unknown name or a
    // value the field cannot take.
    static const QStringList& StoredFieldNames();
    QString FieldText(const QString& Name) const;
    void SetFieldText(const QString& Name, const QString& Value);

private:
    QString SecretKey() const;

    QString FExeDir;
    QString FLocalDataPath; // the data folder outside portable mode
    QString FLoadError;
    bool FLoadDenied = false;
    bool FPasswordForRunOnly = false;
};

// The one settings object. Made with TOptionsPlaces::System() on first use
// unless InitAppOptions ran first.
TOptions& AppOptions();
// Replaces the settings object (start-up with "--data DIR", tests).
TOptions& InitAppOptions(const TOptionsPlaces& Places);

// The WinampExe default from the player's open command: '"C:\x\winamp.exe" "%1"'
// gives 'C:\x\winamp.exe' (first character and last six dropped); empty stays empty.
QString WinampExeFromCommand(const QString& Command);

// The password as stored in older files, and back. Letters, digits and
// Cyrillic survive the round trip; an empty text maps to an empty text.
QString ScramblePassword(const QString& Password);
QString UnscramblePassword(const QString& Stored);

// Opens a web link with the desktop's default handler. UseIExplore names a
// Windows browser; this platform has none to start, so the flag changes nothing
// and the link goes to the default handler as well. Returns what the shell said.
bool OpenUrl(const QString& Url);

} // namespace sonaris
