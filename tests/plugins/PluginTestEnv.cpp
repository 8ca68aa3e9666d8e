#include "PluginTestEnv.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

namespace sonaris::test {

void TPluginTest::TearDown() {
    TDownloadTest::TearDown();
    UnloadPlugins();
}

void TPluginTest::Use(const QString& kind, const QString& asName) {
    const QString from = kind == QLatin1String("share")
                             ? QStringLiteral(SHARE_PLUGIN)
                             : QStringLiteral(MISBEHAVING_PLUGIN_DIR "/%1.so").arg(kind);
    ASSERT_TRUE(QDir().mkpath(PluginDir()));
    ASSERT_TRUE(QFile::copy(from, PluginDir() + asName)) << from.toStdString();
}

QStringList TPluginTest::Load() {
    return LoadPlugins(PluginDir());
}

TPluginHost& TPluginTest::Host() const {
    return *static_cast<TPluginHost*>(PluginHost());
}

void TPluginTest::SetBusy(const QString& asName, bool busy) {
    QLibrary library(PluginDir() + asName);
    const auto set = reinterpret_cast<void (*)(int)>(library.resolve("MisbehavingSetBusy"));
    ASSERT_NE(set, nullptr);
    set(busy ? 1 : 0);
}

} // namespace sonaris::test
