/*
 * Tests TOptions, the settings object: how the constructor chooses the data folder, the defaults,
 * saving Options.xml and reading it back leniently, portable mode, the data override, and moving
 * the VK password out of the file into a secret store. Each fixture test builds TOptions from
 * TOptionsPlaces that point inside a fresh temporary folder, with an in-memory secret store
 * installed so no real keyring is touched. The order is always construct (which picks DataPath),
 * then LoadOptions, then SaveOptions.
 */
#include "core/Encoding.h"
#include "core/Errors.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "support/TestSeams.h"

#include "Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace sonaris;

namespace {

// A desktop with no keyring daemon.
class TNoKeyring final : public TSecretStore {
public:
    // TNoKeyring reports itself unavailable and fails every call, so the run-only password path
    // can be tested.
    bool Available() override { return false; }
    std::optional<QString> Read(const QString&) override { return std::nullopt; }
    bool Write(const QString&, const QString&) override { return false; }
    bool Remove(const QString&) override { return false; }
};

class OptionsTest : public ::testing::Test {
protected:
    // Only ExeDir is created, so the test can show the constructor creating the local data folder
    // itself.
    void SetUp() override {
        SetSecretStore(CreateMemorySecretStore());
        Places.ExeDir = Root.path() + "/exe";
        Places.LocalAppData = Root.path() + "/local";
        // A Cyrillic folder name checks that default paths survive non-ASCII text.
        Places.DownloadDir = Root.path() + "/Загрузки";
        Places.SettingsFile = Root.path() + "/registry.ini";
        QDir().mkpath(Places.ExeDir);
    }
    // Replaces any TNoKeyring a test installed, so no store or password carries over into the next
    // test.
    void TearDown() override { SetSecretStore(CreateMemorySecretStore()); }

    QString LocalData() const { return Places.LocalAppData + "/Sonaris/"; }

    void Write(const QString& path, const QByteArray& xml) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }

    // A missing or unopenable file reads as empty, so contains() checks fail instead of crashing.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir Root;
    TOptionsPlaces Places;
};

} // namespace

TEST_F(OptionsTest, DefaultsAndTheLocalDataFolder) {
    TOptions o(Places);
    // With no Options.xml in ExeDir and no override, data goes to a "Sonaris" folder under
    // LocalAppData.
    EXPECT_EQ(o.DataPath, LocalData());
    EXPECT_TRUE(QDir(LocalData()).exists());
    EXPECT_FALSE(o.PortableMode());
    EXPECT_EQ(o.DefaultPath, Places.DownloadDir + "/");
    EXPECT_EQ(o.AudioPath, Places.DownloadDir + "/Music/");
    EXPECT_EQ(o.AudioFormat, "%0:s\\%0:s - %1:s [битрейт].mp3");
    EXPECT_EQ(o.WinampExe, "");
    EXPECT_EQ(o.BitrateFileCount, 30);
    EXPECT_EQ(o.LimitThreads, 3);
    EXPECT_EQ(o.SoundVolume, 10);
    EXPECT_EQ(o.NeedBitrate, 320);
    EXPECT_TRUE(o.IconInTray && o.MinToTray && o.SaveAudioPass && o.UseAudioSignal && o.UsePopupSignal);
    EXPECT_FALSE(o.AutoBitrate || o.UseProxy || o.ShowBtnOpenFolder || o.ShowBtnThreadCnt ||
                 o.ShowResultPanel);
    EXPECT_TRUE(o.DownloadsRunning);
    EXPECT_FALSE(o.UseIExplore);
    // A missing file is not an error and leaves the defaults in place.
    o.LoadOptions(); // no file: defaults stay, no error
    EXPECT_EQ(o.LoadError(), "");
    EXPECT_EQ(o.LimitThreads, 3);
}

TEST_F(OptionsTest, RoundTripWritesTheFileAsOlderVersionsRead) {
    TOptions o(Places);
    o.AudioFormat = "%1:s — %0:s.mp3";
    o.ProxyHost = "proxy.local";
    o.ProxyPort = "3128";
    o.VKLogin = "user@example.com";
    o.VKPass = "пароль 42";
    o.LimitThreads = 7;
    o.UseProxy = true;
    o.MinToTray = false;
    o.SaveOptions();

    const QString path = LocalData() + "Options.xml";
    const QByteArray xml = Read(path);
    EXPECT_TRUE(xml.contains("<XMLOptions>"));
    // Booleans are written as -1 and 0.
    EXPECT_TRUE(xml.contains("<UseProxy>-1</UseProxy>"));
    EXPECT_TRUE(xml.contains("<MinToTray>0</MinToTray>"));
    // The password is left out of the file; the secret store holds it.
    EXPECT_TRUE(xml.contains("<VKPass />") || xml.contains("<VKPass></VKPass>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("пароль"));
    // Elements in the order older versions wrote them.
    qsizetype last = -1;
    for (const QString& name : TOptions::StoredFieldNames()) {
        const qsizetype at = xml.indexOf("<" + name.toUtf8());
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    namespace fs = std::filesystem;
    // The file is readable and writable by its owner only.
    EXPECT_EQ(fs::status(path.toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    TOptions back(Places);
    back.LoadOptions();
    for (const QString& name : TOptions::StoredFieldNames())
        EXPECT_EQ(back.FieldText(name), o.FieldText(name)) << name.toStdString();
    EXPECT_FALSE(back.PasswordForRunOnly());
}

TEST_F(OptionsTest, HandWrittenFilesAreReadLeniently) {
    // Another root element name is accepted, booleans are matched case-insensitively and "2"
    // counts as true.
    Write(LocalData() + "Options.xml", R"(<?xml version="1.0"?>
<Settings><Options>
  <UseProxy>True</UseProxy><IconInTray>false</IconInTray><AutoBitrate>2</AutoBitrate>
  <MinToTray>yes</MinToTray><UsePopupSignal>FALSE</UsePopupSignal>
  <LimitThreads>abc</LimitThreads><SoundVolume></SoundVolume><NeedBitrate> 192 </NeedBitrate>
  <BitrateFileCount>99999999999</BitrateFileCount>
  <ProxyHost>h</ProxyHost><DefaultPath>/media/Кино/</DefaultPath>
</Options></Settings>)");
    TOptions o(Places);
    o.LoadOptions();
    EXPECT_TRUE(o.UseProxy);
    EXPECT_FALSE(o.IconInTray);
    EXPECT_TRUE(o.AutoBitrate);
    EXPECT_TRUE(o.MinToTray); // "yes" is no boolean: the default stays
    EXPECT_FALSE(o.UsePopupSignal);
    EXPECT_EQ(o.LimitThreads, 3); // not a number
    EXPECT_EQ(o.SoundVolume, 10); // empty
    // Spaces around a number are trimmed.
    EXPECT_EQ(o.NeedBitrate, 192);
    // Unlike 2000000 in a later test, which is clamped, this value is too large to read at all, so
    // the default stays.
    EXPECT_EQ(o.BitrateFileCount, 30); // out of range
    EXPECT_EQ(o.DefaultPath, "/media/Кино/");
    EXPECT_EQ(o.AudioFormat, ""); // a missing text element clears the default
    EXPECT_TRUE(o.SaveAudioPass);
}

TEST_F(OptionsTest, MalformedFileKeepsDefaultsAndTheOldFile) {
    // Truncated XML, to force a parse error.
    const QByteArray broken = "<XMLOptions><Options><LimitThreads>5</Limit";
    Write(LocalData() + "Options.xml", broken);
    TOptions o(Places);
    o.LoadOptions();
    EXPECT_EQ(o.LimitThreads, 3);
    EXPECT_NE(o.LoadError(), "");
    // The damaged file is copied aside byte for byte as ".bad" and the defaults are kept.
    EXPECT_EQ(Read(LocalData() + "Options.xml.bad"), broken);
}

TEST_F(OptionsTest, HandWrittenNumbersOutOfRangeAreBroughtIntoIt) {
    Write(LocalData() + "Options.xml", "<XMLOptions><Options><LimitThreads>0</LimitThreads>"
                                       "<SoundVolume>-5</SoundVolume><NeedBitrate>0</NeedBitrate>"
                                       "<BitrateFileCount>2000000</BitrateFileCount></Options></XMLOptions>");
    TOptions o(Places);
    o.LoadOptions();
    // Values are clamped: LimitThreads to at least 1, SoundVolume to at least 0, NeedBitrate to at
    // least 1, BitrateFileCount to at most 1 << 20 = 1048576.
    EXPECT_EQ(o.LimitThreads, 1);
    EXPECT_EQ(o.SoundVolume, 0);
    EXPECT_EQ(o.NeedBitrate, 1);
    EXPECT_EQ(o.BitrateFileCount, 1 << 20);
    Write(LocalData() + "Options.xml", "<XMLOptions><Options><LimitThreads>99</LimitThreads>"
                                       "<SoundVolume>11</SoundVolume></Options></XMLOptions>");
    // Loading again on the same object replaces the values; 99 is cut to 10 and 11 to 10.
    o.LoadOptions();
    EXPECT_EQ(o.LimitThreads, 10);
    EXPECT_EQ(o.SoundVolume, 10);
    // Every value loaded is one "settings set" takes.
    for (const char* name : {"LimitThreads", "SoundVolume", "NeedBitrate", "BitrateFileCount"})
        EXPECT_NO_THROW(o.SetFieldText(name, o.FieldText(name))) << name;
}

TEST_F(OptionsTest, DeclaredCyrillicEncodingIsHonoured) {
    // The declared encoding is matched without regard to case, and KOI8-R is read as well as
    // CP1251.
    for (const QByteArray encoding : {"windows-1251", "WINDOWS-1251", "koi8-r"}) {
        SCOPED_TRACE(encoding.toStdString());
        const QString text = QStringLiteral("Музыка/%0:s - %1:s.mp3");
        const QByteArray bytes = encoding == "koi8-r" ? ToKoi8(text) : ToCp1251(text);
        Write(LocalData() + "Options.xml", "<?xml version='1.0' encoding='" + encoding +
                                               "'?>\r\n<XMLOptions><Options><AudioFormat>" + bytes +
                                               "</AudioFormat></Options></XMLOptions>");
        TOptions o(Places);
        o.LoadOptions();
        EXPECT_EQ(o.LoadError(), "");
        EXPECT_EQ(o.AudioFormat, text);
    }
}

TEST_F(OptionsTest, UnreadableFileIsNotCalledDamaged) {
    // A folder in the file's place cannot be opened, as a file without read access cannot.
    QDir().mkpath(LocalData() + "Options.xml");
    TOptions o(Places);
    o.LoadOptions();
    // LoadDenied tells "cannot read" apart from "damaged", so no ".bad" copy is made.
    EXPECT_TRUE(o.LoadDenied());
    EXPECT_TRUE(o.LoadError().startsWith("Не удалось прочитать файл настроек"))
        << o.LoadError().toStdString();
    EXPECT_FALSE(o.LoadError().contains(".bad"));
    EXPECT_FALSE(QFileInfo::exists(LocalData() + "Options.xml.bad"));
}

TEST_F(OptionsTest, ReadOnlyUseLeavesADamagedFileAlone) {
    Write(LocalData() + "Options.xml", "<XMLOptions><Opt");
    TOptions o(Places);
    // With false the damage is still reported, but no ".bad" copy is made and the message names
    // none.
    o.LoadOptions(false);
    EXPECT_TRUE(o.LoadError().contains("повреждён"));
    EXPECT_FALSE(o.LoadError().contains(".bad"));
    EXPECT_FALSE(o.LoadDenied());
    EXPECT_FALSE(QFileInfo::exists(LocalData() + "Options.xml.bad"));
}

TEST_F(OptionsTest, PortableModeFollowsTheProgramFolder) {
    // An Options.xml in the program folder makes the constructor choose that folder as DataPath.
    Write(Places.ExeDir + "/Options.xml",
          "<XMLOptions><Options><LimitThreads>5</LimitThreads></Options></XMLOptions>");
    TOptions o(Places);
    EXPECT_TRUE(o.PortableMode());
    EXPECT_EQ(o.DataPath, Places.ExeDir + "/");
    o.LoadOptions();
    EXPECT_EQ(o.LimitThreads, 5);

    // Switching off removes the file from the program folder and moves DataPath to the local
    // folder, where the next save writes.
    o.SetPortableMode(false);
    EXPECT_FALSE(QFile::exists(Places.ExeDir + "/Options.xml"));
    EXPECT_EQ(o.DataPath, LocalData());
    o.SaveOptions();
    EXPECT_TRUE(QFile::exists(LocalData() + "Options.xml"));

    // Switching back on saves into the program folder again, and a new TOptions detects portable
    // mode from that file.
    o.SetPortableMode(true);
    o.SaveOptions();
    EXPECT_TRUE(QFile::exists(Places.ExeDir + "/Options.xml"));
    EXPECT_TRUE(TOptions(Places).PortableMode());
}

TEST_F(OptionsTest, DataOverrideWinsOverPortableMode) {
    // The override wins even when a portable file is present, and its folder is created.
    Write(Places.ExeDir + "/Options.xml", "<XMLOptions/>");
    Places.DataOverride = Root.path() + "/demo";
    TOptions o(Places);
    EXPECT_EQ(o.DataPath, Root.path() + "/demo/");
    EXPECT_TRUE(QDir(o.DataPath).exists());
    EXPECT_FALSE(o.PortableMode());
    o.SetPortableMode(true);
    o.SetPortableMode(false); // back to the chosen folder, not the user's own
    EXPECT_EQ(o.DataPath, Root.path() + "/demo/");
}

TEST_F(OptionsTest, OlderScrambledPasswordMovesToTheKeyring) {
    Write(LocalData() + "Options.xml", "<XMLOptions><Options><VKLogin>me@x.ru</VKLogin><VKPass>" +
                                           ScramblePassword("Секрет99").toUtf8() +
                                           "</VKPass></Options></XMLOptions>");
    TOptions o(Places);
    o.LoadOptions();
    EXPECT_EQ(o.VKPass, "Секрет99");
    // At load time the old password is moved to the store under "vk/" plus the login.
    EXPECT_FALSE(o.PasswordForRunOnly());
    EXPECT_EQ(SecretStore().Read("vk/me@x.ru").value_or(""), "Секрет99");
    o.SaveOptions();
    // After saving, the file no longer holds the scrambled form.
    EXPECT_FALSE(Read(LocalData() + "Options.xml").contains(ScramblePassword("Секрет99").toUtf8()));

    TOptions next(Places);
    next.LoadOptions();
    EXPECT_EQ(next.VKPass, "Секрет99");

    next.SaveAudioPass = false; // "do not remember": the keyring forgets it
    next.SaveOptions();
    EXPECT_FALSE(SecretStore().Read("vk/me@x.ru").has_value());
    TOptions last(Places);
    last.LoadOptions();
    EXPECT_EQ(last.VKPass, "");
}

TEST_F(OptionsTest, WithoutKeyringThePasswordLivesForTheRunOnly) {
    // Installed before the constructor so every store call in this test fails.
    SetSecretStore(std::make_unique<TNoKeyring>());
    Write(LocalData() + "Options.xml", "<XMLOptions><Options><VKLogin>me@x.ru</VKLogin><VKPass>" +
                                           ScramblePassword("abc123").toUtf8() +
                                           "</VKPass></Options></XMLOptions>");
    TOptions o(Places);
    o.LoadOptions();
    EXPECT_EQ(o.VKPass, "abc123");
    // The store refused the write, so the password is held in memory only; it survives a save but
    // a new object loads it empty.
    EXPECT_TRUE(o.PasswordForRunOnly());
    o.SaveOptions();
    EXPECT_TRUE(o.PasswordForRunOnly());
    TOptions next(Places);
    next.LoadOptions();
    EXPECT_EQ(next.VKPass, "");
}

TEST_F(OptionsTest, SaveFailureIsReported) {
    // A plain file stands where the data folder should be, so saving must throw.
    Write(Root.path() + "/plainfile", "x");
    TOptions o(Places);
    o.DataPath = Root.path() + "/plainfile/";
    EXPECT_THROW(o.SaveOptions(), ESonarisError);
}

TEST_F(OptionsTest, PIFlagAndOpenUrl) {
    // In the PI flag, "1" and "-1" mean true; "0" and other text mean false.
    for (const auto& [value, expected] :
         {std::pair{"1", true}, {"0", false}, {"-1", true}, {"junk", false}}) {
        // The temporary QSettings writes the value when it is destroyed at the end of this
        // statement, before TOptions reads it.
        QSettings(Places.SettingsFile, QSettings::IniFormat).setValue("Options/PI", value);
        EXPECT_EQ(TOptions(Places).UseIExplore, expected) << value;
    }
    auto& shell = test::RecordingShell();
    shell.Calls.clear();
    EXPECT_TRUE(OpenUrl("https://example.com/"));
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].Kind, "OpenUrl");
    EXPECT_EQ(shell.Calls[0].Target, "https://example.com/");
}

TEST_F(OptionsTest, FieldsByNameForTheCommandLine) {
    TOptions o(Places);
    // Names are matched as the file stores them; a boolean reads back as "-1".
    o.SetFieldText("LimitThreads", "10");
    o.SetFieldText("UseProxy", "true");
    o.SetFieldText("AudioPath", "/music/");
    EXPECT_EQ(o.LimitThreads, 10);
    EXPECT_TRUE(o.UseProxy);
    EXPECT_EQ(o.FieldText("UseProxy"), "-1");
    EXPECT_EQ(o.AudioPath, "/music/");
    // Each case must throw: an unknown name, out-of-range numbers, a non-number and a non-boolean.
    for (const auto& [name, value] : {std::pair{"Nope", "1"},
                                      {"LimitThreads", "0"},
                                      {"LimitThreads", "x"},
                                      {"SoundVolume", "11"},
                                      {"IconInTray", "maybe"}})
        EXPECT_THROW(o.SetFieldText(name, value), ESonarisError) << name << "=" << value;
    // The failed sets leave the earlier value untouched.
    EXPECT_EQ(o.LimitThreads, 10);
}

TEST(Password, ScrambleRoundTrip) {
    // Scrambled output uses only the letters a-z and unscrambles the same in upper case; empty
    // text stays empty.
    for (const QString& p : {QString("abcXYZ"), QString("0123456789"), QString("Пароль Ёж 2024!"),
                             QString("zzz999"), QString("")}) {
        const QString stored = ScramblePassword(p);
        for (QChar c : stored)
            EXPECT_TRUE(c >= u'a' && c <= u'z') << stored.toStdString();
        EXPECT_EQ(UnscramblePassword(stored), p);
        EXPECT_EQ(UnscramblePassword(stored.toUpper()), p);
    }
    EXPECT_EQ(ScramblePassword(""), "");
    // Characters outside a-z make the result empty.
    EXPECT_EQ(UnscramblePassword("not-a-password!"), "");
}

TEST(WinampExe, FromTheOpenCommand) {
    // The quoted program path is taken from the open command; an empty or short command gives an
    // empty path.
    EXPECT_EQ(WinampExeFromCommand(R"("C:\Program Files\Winamp\winamp.exe" "%1")"),
              R"(C:\Program Files\Winamp\winamp.exe)");
    EXPECT_EQ(WinampExeFromCommand(""), "");
    EXPECT_EQ(WinampExeFromCommand("short"), "");
}
