// Loading plugin libraries: the good ones in name order, every kind of bad
// one skipped with a message naming it, and the link patterns.
#include "PluginTestEnv.h"

#include <QFile>

namespace sonaris::test {
namespace {

using PluginLoaderTest = TPluginTest;

TEST_F(PluginLoaderTest, GoodLibrariesLoadAndBadOnesAreSkippedByName) {
    Use("share", "a-share.so");
    Use("misbehaving", "b-misbehaving.so");
    Use("bad-abi", "c-abi.so");
    Use("bad-no-export", "d-no-export.so");
    Use("bad-throws", "e-throws.so");
    Use("bad-null", "f-null.so");
    Use("bad-pattern", "g-pattern.so");
    QFile text(PluginDir() + "h-text.so");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    QFile other(PluginDir() + "readme.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const QStringList messages = Load();
    const QStringList expected = {
        "Плагин \"c-abi.so\" пропущен: версия интерфейса 99, а программа понимает 1",
        "Плагин \"d-no-export.so\" пропущен: нет функции CreateDownloadPlugin",
        "Плагин \"e-throws.so\" пропущен: ошибка при подготовке (не сегодня)",
        "Плагин \"f-null.so\" пропущен: CreateDownloadPlugin не вернул плагин",
        "Плагин \"g-pattern.so\" пропущен: неверный шаблон ссылок",
        "Плагин \"h-text.so\" пропущен: библиотека не загружается",
    };
    ASSERT_EQ(messages.size(), expected.size()) << messages.join('\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(messages[i].startsWith(expected[i])) << messages[i].toStdString();

    TPluginHost& host = Host();
    ASSERT_EQ(host.Count(), 2);
    EXPECT_EQ(host.GetInfo(0, 0), "Файлообменник");
    EXPECT_EQ(host.GetInfo(0, 1), "1.0");
    EXPECT_EQ(host.GetInfo(0, 2), "Brenox");
    EXPECT_EQ(host.GetInfo(1, 0), "Вредный");
    EXPECT_EQ(host.GetInfo(1, 2), "") << "a null text is empty";
    EXPECT_EQ(host.Info(1).LinkPattern, host.GetInfo(1, 4));
    // The example brings a picture; the other shows the default one.
    EXPECT_EQ(host.ImageIndex(0), 1);
    EXPECT_TRUE(host.IconData(0).startsWith("BM"));
    EXPECT_EQ(host.ImageIndex(1), 0);
    EXPECT_TRUE(host.IconData(1).isEmpty());
}

TEST_F(PluginLoaderTest, NoFolderMeansNoPlugins) {
    EXPECT_TRUE(Load().isEmpty());
    EXPECT_EQ(Host().Count(), 0);
    EXPECT_EQ(FindPlugin("http://share.standin.invalid/file/1"), -1);
}

TEST_F(PluginLoaderTest, LinksFindTheFirstPluginWhosePatternMatches) {
    Use("share", "1.so");
    Use("misbehaving", "2.so");
    Use("misbehaving", "3.so");
    ASSERT_TRUE(Load().isEmpty());
    const struct {
        const char* Link;
        int Plugin;
    } cases[] = {
        {"http://share.standin.invalid/file/3", 0},
        {"HTTP://SHARE.STANDIN.INVALID/FILE/3", 0}, // letter case is ignored
        {"https://share.standin.invalid/file/12", 0},
        {"http://share.standin.invalid/get/3", -1},
        {"see http://share.standin.invalid/file/3", -1}, // the pattern is anchored
        {"http://bad.standin.invalid/x", 1}, // the first of two that match; spaces and comments ignored
        {"ftp://BAD.standin.invalid/", 1},
        {"http://bad standin invalid/", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPlugin(c.Link), c.Plugin) << c.Link;
    EXPECT_EQ(TDLInfo::Create("http://bad.standin.invalid/x", QString())->PluginIndex(), 1);
}

} // namespace
} // namespace sonaris::test
