/*
 * Loads libcurl at run time through QLibrary, resolves every function TCurlApi lists and runs
 * global set-up, all once per process. Curl() hands out the filled table or throws the load error.
 */
#include "net/CurlApi.h"

#include "net/HttpErrors.h"

#include <QLibrary>
#include <memory>

namespace sonaris {

namespace {

struct TLoaded {
    // Value-initialised, so any function that is not found stays null.
    TCurlApi Api{};
    QString Error; // empty when every function was found
};

template <typename TFunction>
void Resolve(QLibrary& library, const char* name, TFunction& function, QString& error) {
    function = reinterpret_cast<TFunction>(library.resolve(name));
    // Only the first missing function is named; later misses keep that message.
    if (!function && error.isEmpty())
        error = QStringLiteral("В библиотеке libcurl нет функции %1").arg(QString::fromLatin1(name));
}

TLoaded Load() {
    TLoaded loaded;
    // Kept loaded for the life of the process.
    static QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        loaded.Error = QStringLiteral("Не удалось загрузить libcurl: %1").arg(library.errorString());
        return loaded;
    }
    TCurlApi& api = loaded.Api;
    QString& error = loaded.Error;
    Resolve(library, "curl_easy_init", api.EasyInit, error);
    Resolve(library, "curl_easy_cleanup", api.EasyCleanup, error);
    Resolve(library, "curl_easy_setopt", api.EasySetopt, error);
    Resolve(library, "curl_easy_getinfo", api.EasyGetinfo, error);
    Resolve(library, "curl_easy_strerror", api.EasyStrerror, error);
    Resolve(library, "curl_multi_init", api.MultiInit, error);
    Resolve(library, "curl_multi_cleanup", api.MultiCleanup, error);
    Resolve(library, "curl_multi_add_handle", api.MultiAddHandle, error);
    Resolve(library, "curl_multi_remove_handle", api.MultiRemoveHandle, error);
    Resolve(library, "curl_multi_perform", api.MultiPerform, error);
    Resolve(library, "curl_multi_poll", api.MultiPoll, error);
    Resolve(library, "curl_multi_wakeup", api.MultiWakeup, error);
    Resolve(library, "curl_multi_info_read", api.MultiInfoRead, error);
    Resolve(library, "curl_share_init", api.ShareInit, error);
    Resolve(library, "curl_share_cleanup", api.ShareCleanup, error);
    Resolve(library, "curl_share_setopt", api.ShareSetopt, error);
    Resolve(library, "curl_slist_append", api.SlistAppend, error);
    Resolve(library, "curl_slist_free_all", api.SlistFreeAll, error);
    // curl_global_init is resolved only to be run once here and is not kept in the table.
    decltype(&curl_global_init) globalInit = nullptr;
    Resolve(library, "curl_global_init", globalInit, error);
    // Global set-up runs only when every function resolved.
    if (error.isEmpty() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        error = QStringLiteral("Не удалось подготовить libcurl к работе");
    return loaded;
}

} // namespace

const TCurlApi& Curl() {
    // Loaded once, thread-safely; a failure is kept, so every later call throws the same message
    // without trying again.
    static const TLoaded loaded = Load();
    if (!loaded.Error.isEmpty())
        throw EHttpError(loaded.Error);
    return loaded.Api;
}

} // namespace sonaris
