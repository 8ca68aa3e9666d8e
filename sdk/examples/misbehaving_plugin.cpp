// A plugin that does what a plugin should not, for the host's tests. Built
// several times: as it is, it loads and misbehaves per link
// (http://bad.standin.invalid/<what>); with one of the BAD_* definitions it
// fails while it loads.
#include "sonaris_plugin.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Set by MisbehavingSetBusy and read by IsBusy, which may run on different threads.
std::atomic<bool> gBusy{false};
// Null until the host calls Initialize; the /thread, /cookie and /fetch/ answers of ProcessLink
// dereference it, so Initialize must run first.
IPlugAPI* gApi = nullptr;

std::u16string Text(const SonarisChar* s) {
    return s ? std::u16string(s) : std::u16string();
}

bool EndsWith(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int32_t QueryInterface(IPlugDownload*, const SonarisGuid*, void** object) {
    *object = nullptr;
    return SONARIS_E_NOINTERFACE;
}
// The plugin object is a static, so no count is kept and AddRef and Release both report 1.
uint32_t AddRef(IPlugDownload*) {
    return 1;
}
uint32_t Release(IPlugDownload*) {
    return 1;
}
void Initialize(IPlugDownload*, IPlugAPI* api) {
    gApi = api;
}
void Reserved(IPlugDownload*) {}

// A login of "raise" throws out of the call; an empty or null login answers not needed, and any
// other login fails.
uint8_t CheckAccount(IPlugDownload*, const SonarisChar* login, const SonarisChar*) {
    if (Text(login) == u"raise")
        throw std::runtime_error("проверка сломалась");
    return Text(login).empty() ? SONARIS_ACCOUNT_NOT_NEEDED : SONARIS_ACCOUNT_FAILED;
}

// The returned literals have static storage and so stay readable as the header asks; the author
// and unknown indexes give null, an empty text.
const SonarisChar* GetInfo(IPlugDownload*, int32_t index) {
    switch (index) {
    case SONARIS_INFO_NAME:
        return u"Вредный";
    case SONARIS_INFO_VERSION:
        return u"0.1";
    case SONARIS_INFO_AUTHOR:
        return nullptr; // nothing
#ifdef BAD_PATTERN
    case SONARIS_INFO_LINK_PATTERN:
        return u"(unclosed";
#else
    // Matched with PCRE2's extended flag, so the spaces and everything after # drop out, leaving a
    // host name with escaped dots and a slash.
    case SONARIS_INFO_LINK_PATTERN:
        return u"bad \\. standin \\. invalid/   # spaces and comments are ignored";
#endif
    default:
        return nullptr;
    }
}

SonarisBusy IsBusy(IPlugDownload*) {
    if (gBusy.load())
        return {1, u"Вредный занят"};
    return {0, nullptr};
}

// The buffer holds 512 bytes after the header, room for 255 code units plus the closing zero; the
// header says the host copies the text, so the stack buffer may go when Status returns.
void Status(SonarisStatusCallback onStatus, uint8_t state, const SonarisChar* text) {
    alignas(int32_t) unsigned char buffer[sizeof(SonarisHostStringHeader) + 512];
    onStatus.Code(onStatus.Object, state, SonarisMakeHostString(buffer, text));
}

// Answers by the end of the link.
SonarisLinkResult ProcessLink(IPlugDownload*, const SonarisChar** fileName, const SonarisChar** link,
                              SonarisStatusCallback onStatus, int32_t) {
    // Thread-local, so each download thread's texts survive the return until that thread's next
    // call, while calls for other tasks run at the same time.
    static thread_local std::u16string answer, file, message;
    const std::u16string in = Text(*link);
    if (EndsWith(in, u"/raise"))
        throw std::runtime_error("Плагин сломался");
    if (EndsWith(in, u"/raise-other"))
        throw 42;
    if (EndsWith(in, u"/nonsense")) {
        *link = nullptr;
        return {0, nullptr};
    }
    // 7 lies outside the four SONARIS_LINK codes; /wait's 2 is SONARIS_LINK_WAIT_LATER and
    // /refuse's 3 is SONARIS_LINK_FAILED.
    if (EndsWith(in, u"/code7"))
        return {7, u"семь"};
    if (EndsWith(in, u"/refuse"))
        return {3, u"Файл удалён"};
    if (EndsWith(in, u"/wait"))
        return {2, u"Подождите час"};
    if (EndsWith(in, u"/thread")) {
        // Reported from a thread of the plugin's own, while the call runs.
        std::thread reporter([onStatus] { Status(onStatus, SONARIS_STATE_ACTIVE, u"Из потока плагина"); });
        // Joined before anything else, so the other thread's report lands while ProcessLink still
        // runs; state 42 below is no SONARIS_STATE value.
        reporter.join();
        Status(onStatus, 42, u"неизвестное состояние");
        gApi->Vtbl->SetStatusText(gApi, u"Текст через API");
        gApi->Vtbl->SetProgress(gApi, 1, 4);
        return {3, u"Готово с потоком"};
    }
    if (EndsWith(in, u"/cookie")) {
        alignas(int32_t) unsigned char cookie[sizeof(SonarisHostStringHeader) + 128];
        alignas(int32_t) unsigned char host[sizeof(SonarisHostStringHeader) + 128];
        // Both texts must be host strings, so each gets its own 128-byte text area, room for 63
        // code units.
        gApi->Vtbl->AddCookie(gApi, SonarisMakeHostString(cookie, u"bad=cookie; path=/"),
                              SonarisMakeHostString(host, u"files.standin.invalid"));
        return {3, u"Печенье оставлено"};
    }
    const std::u16string fetch = u"/fetch/";
    if (const auto at = in.find(fetch); at != std::u16string::npos) {
        const std::u16string url = u"http://" + in.substr(at + fetch.size());
        const SonarisChar* body = nullptr;
        const uint8_t ok = gApi->Vtbl->HttpGet(gApi, url.c_str(), &body);
        // "1:" or "0:" for the outcome, then at most the first 60 code units of the body; a null
        // body adds nothing.
        message = (ok ? u"1:" : u"0:") + Text(body).substr(0, 60);
        return {3, message.c_str()};
    }
    // Anything else: the file's address behind a "/to/" in the link, named "../бяка.bin".
    const std::u16string to = u"/to/";
    if (const auto at = in.find(to); at != std::u16string::npos) {
        answer = u"http://" + in.substr(at + to.size());
        file = u"../бяка.bin";
        *link = answer.c_str();
        *fileName = file.c_str();
        return {0, nullptr};
    }
    return {3, u"Неизвестная ссылка"};
}

// Writes back the login joined to the password by "+" and keeps the password, so "u" and "p"
// return as "u+p" and "p"; thread-local storage keeps the joined text alive after the call.
void ApplySettings(IPlugDownload*, int32_t, IPlugSettings* settings) {
    const SonarisChar *login = nullptr, *password = nullptr;
    settings->Vtbl->GetCredentials(settings, &login, &password);
    // Hands back the login with the password appended, so a test sees both arrive.
    static thread_local std::u16string both;
    both = Text(login) + u"+" + Text(password);
    settings->Vtbl->SetCredentials(settings, both.c_str(), password);
}

void SetActive(IPlugDownload*, int32_t) {}

const IPlugDownloadVtbl kVtbl = {QueryInterface, AddRef, Release,     Initialize,    Reserved, CheckAccount,
                                 GetInfo,        IsBusy, ProcessLink, ApplySettings, SetActive};
[[maybe_unused]] IPlugDownload gPlugin = {&kVtbl};

} // namespace

extern "C" {

SONARIS_PLUGIN_EXPORT uint32_t SonarisPluginAbi(void) {
#ifdef BAD_ABI
    return SONARIS_PLUGIN_ABI_VERSION + 98;
#else
    return SONARIS_PLUGIN_ABI_VERSION;
#endif
}

#ifndef BAD_NO_EXPORT
// BAD_NO_EXPORT drops this export entirely; BAD_THROWS throws from it, BAD_NULL stores null, and
// otherwise the static plugin is handed out.
SONARIS_PLUGIN_EXPORT void CreateDownloadPlugin(IPlugDownload** slot) {
#ifdef BAD_THROWS
    (void)slot;
    throw std::runtime_error("не сегодня");
#elif defined(BAD_NULL)
    *slot = nullptr;
#else
    *slot = &gPlugin;
#endif
}
#endif

// Lets a test make the plugin busy.
SONARIS_PLUGIN_EXPORT void MisbehavingSetBusy(int busy) {
    gBusy.store(busy != 0);
}

} // extern "C"
