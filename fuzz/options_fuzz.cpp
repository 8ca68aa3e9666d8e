// Feeds arbitrary bytes to the "Options.xml" reader.
#include "core/Options.h"
#include "core/SecretStore.h"

#include <QDir>
#include <cstddef>
#include <cstdint>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once: secrets stay in memory and every place lies under the temp folder.
    static const TOptions defaults = [] {
        SetSecretStore(CreateMemorySecretStore());
        TOptionsPlaces places;
        places.ExeDir = QDir::tempPath() + "/sonaris-fuzz/exe";
        places.DataOverride = QDir::tempPath() + "/sonaris-fuzz/data";
        places.DownloadDir = QDir::tempPath() + "/sonaris-fuzz/downloads";
        places.SettingsFile = QDir::tempPath() + "/sonaris-fuzz/registry.ini";
        return TOptions(places);
    }();
    // Each input starts from a fresh copy, so no values carry over between inputs.
    TOptions options = defaults;
    // Only after a successful load is every stored field rendered as text.
    if (options.LoadOptionsXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        for (const QString& name : TOptions::StoredFieldNames())
            options.FieldText(name);
    return 0;
}
