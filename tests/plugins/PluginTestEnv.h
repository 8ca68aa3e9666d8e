#pragma once

#include "DownloadTestEnv.h"

#include "plugins/PluginLoader.h"

#include <QStringList>

namespace sonaris::test {

// A download test with a plugin folder of its own: Use() copies built plugin
// libraries into it under the names given (which fix the load order), Load()
// installs the host over it.
class TPluginTest : public TDownloadTest {
protected:
    void TearDown() override;

    QString PluginDir() const { return Dir() + QStringLiteral("Plugins/"); }
    // "share" (the example), "misbehaving", "bad-abi" and the other failing kinds.
    void Use(const QString& kind, const QString& asName);
    QStringList Load();
    TPluginHost& Host() const;
    // The misbehaving plugin copied as asName answers IsBusy with busy.
    void SetBusy(const QString& asName, bool busy);
};

} // namespace sonaris::test
