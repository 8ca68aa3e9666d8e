// A plugin's account between runs: the file in the data folder, the password
// in the keyring, and the account reaching the plugin when it loads.
#include "PluginTestEnv.h"

#include "core/Encoding.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "plugins/PluginSettings.h"
#include "standin/share/ShareSite.h"

#include <QFile>

namespace sonaris::test {
namespace {

using PluginSettingsTest = TPluginTest;

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DecodeStoredText(file.readAll()) : QString();
}

TEST_F(PluginSettingsTest, TheFileKeepsTheLoginAndTheKeyringThePassword) {
    const QString name = "Файлообменник";
    QString error;
    ASSERT_TRUE(SavePluginSettings(name, {"demo", "секрет"}, &error)) << error.toStdString();
    const QString path = PluginSettingsPath(name);
    EXPECT_EQ(path, AppOptions().DataPath + "Файлообменник.ini");
    EXPECT_EQ(ReadText(path), "[Файлообменник]\r\nEditLogin=demo\r\nEditPass=\r\n");
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(LoadPluginSettings(name), TPluginCredentials({"demo", "секрет"}));

    // A file written with the password in it: the password moves to the keyring.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write(ToCp1251(QStringLiteral("[Файлообменник]\r\nEditLogin=старый\r\nEditPass=открытый\r\n")));
    old.close();
    EXPECT_EQ(LoadPluginSettings(name), TPluginCredentials({"старый", "открытый"}));
    EXPECT_FALSE(ReadText(path).contains("открытый"));
    EXPECT_EQ(SecretStore().Read("plugin/" + name), "открытый");

    // A name that would leave the folder stays in it.
    EXPECT_EQ(PluginSettingsPath("../x"), AppOptions().DataPath + "plugin..x.ini");
}

TEST_F(PluginSettingsTest, SavedAccountReachesThePluginWhenItLoads) {
    ASSERT_TRUE(
        SavePluginSettings("Файлообменник", {standin::kShareLogin, standin::kSharePassword}, nullptr));
    Use("share", "share.so");
    ASSERT_TRUE(Load().isEmpty());
    standin::SetShareWait(FServer, 0);
    const auto task = TDLInfo::AddDownload(standin::ShareFileLink(3), QString(), dsQueued);
    Run(task);
    EXPECT_EQ(task->State(), dsDone) << task->StatusText().toStdString();
}

TEST_F(PluginSettingsTest, ThePluginMayChangeTheAccountItIsGiven) {
    Use("misbehaving", "bad.so");
    ASSERT_TRUE(Load().isEmpty());
    EXPECT_EQ(Host().ApplySettings(0, {"логин", "пароль"}), TPluginCredentials({"логин+пароль", "пароль"}));
    EXPECT_EQ(Host().CheckAccount(0, {"raise", ""}), acFailed) << "an error is a failed check";
}

} // namespace
} // namespace sonaris::test
