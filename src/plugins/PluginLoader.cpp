/*
 * Loads each readable *.so plugin in a folder with QLibrary. It checks the ABI version and
 * function table, initialises the plugin with the shared TAPI interface, and caches the plugin's
 * texts, compiled link pattern and optional icon in a TLoaded entry. TPluginHost answers
 * IPluginHost calls by index, wrapping each call into plugin code in a TCallScope and catching
 * what the plugin throws. The FCalls count lets the destructor leave libraries mapped while a call
 * is still running. ApplySettings lends the plugin a stack IPlugSettings object over the account
 * strings and reads back what the plugin left in it.
 */
#include "plugins/PluginLoader.h"

#include "core/Errors.h"
#include "core/Regex.h"
#include "core/ResourcePath.h"
#include "plugins/PluginApi.h"
#include "plugins/PluginSettings.h"
#include "plugins/PluginText.h"
#include "sonaris_plugin.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <string>

namespace sonaris {

namespace {

// Icons larger than 1 MiB are ignored.
constexpr qint64 kMaxIconBytes = 1 << 20;

// The account handed to ApplySettings; the plugin reads it and may change it.
struct TSettingsData {
    std::u16string Login;
    std::u16string Password;
};
struct TSettingsObject {
    // Must stay the first member, because DataOf casts the IPlugSettings pointer the plugin passes
    // back to the whole object.
    IPlugSettings Base;
    TSettingsData* Data;
};

TSettingsData& DataOf(IPlugSettings* self) {
    return *reinterpret_cast<TSettingsObject*>(self)->Data;
}

int32_t SettingsQueryInterface(IPlugSettings* self, const SonarisGuid* iid, void** object) {
    static const SonarisGuid own = SONARIS_IID_IPLUGSETTINGS;
    if (iid && std::memcmp(iid, &own, sizeof own) == 0) {
        *object = self;
        return SONARIS_S_OK;
    }
    *object = nullptr;
    return SONARIS_E_NOINTERFACE;
}
uint32_t SettingsAddRef(IPlugSettings*) {
    return 1;
}
uint32_t SettingsRelease(IPlugSettings*) {
    return 1;
}
void SetCredentials(IPlugSettings* self, const SonarisChar* login, const SonarisChar* password) {
    // A null text counts as empty.
    DataOf(self).Login = login ? login : u"";
    DataOf(self).Password = password ? password : u"";
}
void GetCredentials(IPlugSettings* self, const SonarisChar** login, const SonarisChar** password) {
    // The pointers stay valid only while the TSettingsData lives, which is for the ApplySettings
    // call.
    if (login)
        *login = DataOf(self).Login.c_str();
    if (password)
        *password = DataOf(self).Password.c_str();
}
const IPlugSettingsVtbl kSettingsVtbl = {SettingsQueryInterface, SettingsAddRef, SettingsRelease,
                                         SetCredentials, GetCredentials};

// The status callback: what the plugin reports reaches the task's work. No
// error goes back into the plugin.
void ReportStatus(void* object, uint8_t state, const SonarisChar* text) {
    try {
        // The object is the TPluginWork whose address ProcessLink put into the callback.
        static_cast<TPluginWork*>(object)->Status(state, FromPluginText(text));
    } catch (...) {
        // The report is lost; the plugin goes on.
    }
}

QString ErrorText(const std::exception& error, const QString& otherwise) {
    const QString text = QString::fromUtf8(error.what());
    // An exception with an empty what() falls back to the given text.
    return text.isEmpty() ? otherwise : text;
}

bool Complete(const IPlugDownloadVtbl* table) {
    // Every one of these entries is later called without a check, so a missing one rejects the
    // plugin.
    return table && table->Initialize && table->CheckAccount && table->GetInfo && table->IsBusy &&
           table->ProcessLink && table->ApplySettings && table->SetActive;
}

} // namespace

struct TPluginHost::TLoaded {
    IPlugDownload* Plugin = nullptr;
    TPlugInfo Info;
    QString Name, Version, Author;
    std::unique_ptr<TRegex> Pattern;
    QByteArray Icon;
};

// Counts a call into plugin code while it runs.
class TCallScope {
public:
    explicit TCallScope(TPluginHost& host) : FHost(host) { FHost.FCalls.fetch_add(1); }
    ~TCallScope() { FHost.FCalls.fetch_sub(1); }
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

private:
    TPluginHost& FHost;
};

TPluginHost::TPluginHost(const QString& folder) {
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files)
        LoadFile(file.absoluteFilePath());
}

TPluginHost::~TPluginHost() {
    // A call still running (a plugin that did not return before the program
    // ended) keeps every library mapped: its code must stay where it is.
    const bool idle = FCalls.load() == 0;
    if (idle) {
        for (const auto& plugin : FPlugins) {
            try {
                // Each plugin is released while its library is still mapped.
                plugin->Plugin->Vtbl->Release(plugin->Plugin);
            } catch (...) {
                // Its library goes anyway.
            }
        }
    }
    FPlugins.clear();
    for (const auto& library : FLibraries)
        if (idle)
            library->unload();
}

void TPluginHost::LoadFile(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    const auto skip = [&](const QString& why) {
        FMessages << QStringLiteral("Плагин \"%1\" пропущен: %2").arg(file, why);
    };
    auto library = std::make_unique<QLibrary>(path);
    // Symbols are resolved at load time, so unresolved ones make load() fail here rather than
    // later.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        skip(QStringLiteral("библиотека не загружается (%1)").arg(library->errorString()));
        return;
    }
    QLibrary* module = library.get();
    // Kept from here on even if the plugin is skipped below.
    FLibraries.push_back(std::move(library));

    const auto abi = reinterpret_cast<SonarisPluginAbiFn>(module->resolve("SonarisPluginAbi"));
    if (!abi) {
        skip(QStringLiteral("это не плагин Sonaris (нет функции SonarisPluginAbi)"));
        return;
    }
    auto loaded = std::make_unique<TLoaded>();
    try {
        // Counts the whole setup as one call into plugin code.
        TCallScope scope(*this);
        const uint32_t version = abi();
        if (version != SONARIS_PLUGIN_ABI_VERSION) {
            skip(QStringLiteral("версия интерфейса %1, а программа понимает %2")
                     .arg(version)
                     .arg(SONARIS_PLUGIN_ABI_VERSION));
            return;
        }
        const auto create = reinterpret_cast<CreateDownloadPluginFn>(module->resolve("CreateDownloadPlugin"));
        if (!create) {
            skip(QStringLiteral("нет функции CreateDownloadPlugin"));
            return;
        }
        IPlugDownload* plugin = nullptr;
        create(&plugin);
        if (!plugin || !Complete(plugin->Vtbl)) {
            skip(QStringLiteral("CreateDownloadPlugin не вернул плагин"));
            return;
        }
        loaded->Plugin = plugin;
        // Initialize comes before any other call on the plugin's table.
        plugin->Vtbl->Initialize(plugin, TAPI::Instance().Interface());
        const auto info = [plugin](int index) {
            return FromPluginText(plugin->Vtbl->GetInfo(plugin, index));
        };
        loaded->Name = info(SONARIS_INFO_NAME);
        loaded->Version = info(SONARIS_INFO_VERSION);
        loaded->Author = info(SONARIS_INFO_AUTHOR);
        loaded->Info.LinkPattern = info(SONARIS_INFO_LINK_PATTERN);
        try {
            // Compiled once here; an invalid pattern skips the plugin.
            loaded->Pattern = std::make_unique<TRegex>(
                loaded->Info.LinkPattern, TRegex::rfCaseless | TRegex::rfDotAll | TRegex::rfExtended);
        } catch (const ESonarisError& error) {
            skip(QStringLiteral("неверный шаблон ссылок (%1)").arg(error.Message()));
            return;
        }
        if (const auto icon = reinterpret_cast<BmpIconFn>(module->resolve("BmpIcon"))) {
            uint32_t size = 0;
            const void* bytes = icon(&size);
            // Copied only when the size is between 1 and kMaxIconBytes.
            if (bytes && size > 0 && size <= kMaxIconBytes)
                loaded->Icon = QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
        }
    } catch (const std::exception& error) {
        skip(QStringLiteral("ошибка при подготовке (%1)")
                 .arg(ErrorText(error, QStringLiteral("без описания"))));
        return;
    } catch (...) {
        skip(QStringLiteral("ошибка при подготовке"));
        return;
    }
    loaded->Info.Module = module;
    // 0 is the default picture, and icons are numbered from 1 in load order. For example, A
    // without an icon, then B and C with icons, get 0, 1 and 2.
    loaded->Info.ImageIndex = loaded->Icon.isEmpty() ? 0 : ++FIcons;
    FPlugins.push_back(std::move(loaded));

    // The account saved last time reaches the plugin before any link does.
    const int index = Count() - 1;
    // Saved settings are looked up by the plugin's name.
    const TPluginCredentials account = LoadPluginSettings(FPlugins.back()->Name);
    if (!account.Login.isEmpty() || !account.Password.isEmpty())
        ApplySettings(index, account);
}

TPluginHost::TLoaded* TPluginHost::At(int plugin) const {
    if (plugin < 0 || plugin >= Count())
        throw ESonarisError(QStringLiteral("Нет плагина с номером %1").arg(plugin));
    return FPlugins[static_cast<size_t>(plugin)].get();
}

const TPlugInfo& TPluginHost::Info(int plugin) const {
    return At(plugin)->Info;
}

int TPluginHost::Count() const {
    return static_cast<int>(FPlugins.size());
}

int TPluginHost::FindPlugin(const QString& link) {
    // The first match in load order wins.
    for (int i = 0; i < Count(); ++i)
        if (FPlugins[static_cast<size_t>(i)]->Pattern->Matches(link))
            return i;
    return -1;
}

QString TPluginHost::GetInfo(int plugin, int index) {
    const TLoaded* loaded = At(plugin);
    switch (index) {
    case SONARIS_INFO_NAME:
        return loaded->Name;
    case SONARIS_INFO_VERSION:
        return loaded->Version;
    case SONARIS_INFO_AUTHOR:
        return loaded->Author;
    case SONARIS_INFO_LINK_PATTERN:
        return loaded->Info.LinkPattern;
    default:
        // Any other index gives an empty text.
        return {};
    }
}

bool TPluginHost::IsBusy(int plugin, QString& message) {
    IPlugDownload* p = At(plugin)->Plugin;
    TCallScope scope(*this);
    try {
        const SonarisBusy busy = p->Vtbl->IsBusy(p);
        message = FromPluginText(busy.Message);
        return busy.Busy != 0;
    } catch (...) {
        // A plugin that cannot answer does not hold its tasks back; ProcessLink tells.
        return false;
    }
}

TPluginResult TPluginHost::ProcessLink(int plugin, QString& link, QString& fileName,
                                       const TPluginStatus& onStatus) {
    TLoaded* loaded = At(plugin);
    IPlugDownload* p = loaded->Plugin;
    TCallScope scope(*this);
    TPluginWork work(onStatus);
    // Keeps the link text alive for the call, since the plugin reads it through address and may
    // point address at its own text instead.
    const std::u16string in = link.toStdU16String();
    const SonarisChar* address = in.c_str();
    const SonarisChar* name = nullptr;
    SonarisLinkResult answer{};
    const QString failed = QStringLiteral("Плагин \"%1\" завершился с ошибкой").arg(loaded->Name);
    try {
        // The work's address goes with the callback, so ReportStatus reaches this task's work.
        answer = p->Vtbl->ProcessLink(p, &name, &address, SonarisStatusCallback{&ReportStatus, &work}, 0);
    } catch (const std::exception& error) {
        throw ESonarisError(ErrorText(error, failed));
    } catch (...) {
        throw ESonarisError(failed);
    }
    TPluginResult result{answer.Code, FromPluginText(answer.Message)};
    // Link and file name are replaced only when the answer is to download.
    if (result.Code == SONARIS_LINK_DOWNLOAD) {
        const QString file = FromPluginText(address).trimmed();
        // A blank address turns the answer into a failure with its own message.
        if (file.isEmpty())
            return {SONARIS_LINK_FAILED,
                    QStringLiteral("Плагин \"%1\" не вернул адрес файла").arg(loaded->Name)};
        link = file;
        fileName = FromPluginText(name);
    }
    return result;
}

void TPluginHost::SetActive(int plugin, bool active) {
    IPlugDownload* p = At(plugin)->Plugin;
    TCallScope scope(*this);
    try {
        p->Vtbl->SetActive(p, active ? 1 : 0);
    } catch (...) {
        // Only a report to the plugin.
    }
}

int TPluginHost::ImageIndex(int plugin) {
    return At(plugin)->Info.ImageIndex;
}

QByteArray TPluginHost::IconData(int plugin) {
    return At(plugin)->Icon;
}

TAccountCheck TPluginHost::CheckAccount(int plugin, const TPluginCredentials& account) {
    IPlugDownload* p = At(plugin)->Plugin;
    TCallScope scope(*this);
    const std::u16string login = account.Login.toStdU16String();
    const std::u16string password = account.Password.toStdU16String();
    try {
        const uint8_t answer = p->Vtbl->CheckAccount(p, login.c_str(), password.c_str());
        // Answers above acFailed, such as 7, count as acFailed.
        return answer <= acFailed ? static_cast<TAccountCheck>(answer) : acFailed;
    } catch (...) {
        return acFailed;
    }
}

TPluginCredentials TPluginHost::ApplySettings(int plugin, const TPluginCredentials& account) {
    IPlugDownload* p = At(plugin)->Plugin;
    TCallScope scope(*this);
    TSettingsData data{account.Login.toStdU16String(), account.Password.toStdU16String()};
    // The settings object lives only for this call.
    TSettingsObject settings{{&kSettingsVtbl}, &data};
    try {
        p->Vtbl->ApplySettings(p, 0, &settings.Base);
    } catch (...) {
        // If the plugin throws, the account comes back as it was given.
        return account;
    }
    return {QString::fromStdU16String(data.Login), QString::fromStdU16String(data.Password)};
}

QStringList LoadPlugins() {
    return LoadPlugins(ResourcePath(QStringLiteral("Plugins")));
}

QStringList LoadPlugins(const QString& folder) {
    auto host = std::make_unique<TPluginHost>(folder);
    const QStringList messages = host->Messages();
    // Replaces any previous host, which is destroyed and releases its plugins.
    SetPluginHost(std::move(host));
    return messages;
}

void UnloadPlugins() {
    // Destroys the host, which releases and unloads the plugins when no call is running.
    SetPluginHost(nullptr);
}

} // namespace sonaris
