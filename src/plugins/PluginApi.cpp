/*
 * Builds the single IPlugAPI object given to every plugin as a static table of C functions, and
 * TPluginWork, which sends a plugin's status texts to the task whose ProcessLink is running. Works
 * nest per thread through a thread-local pointer: a constructor makes itself current and its
 * destructor restores the outer one. The HTTP entries make a new client on the shared plugin
 * cookie jar for each call and hand the body back through ThreadAnswer. SetStatusText falls back
 * to TAPI's handler when no work is current.
 */
#include "plugins/PluginApi.h"

#include "net/BodyText.h"
#include "net/CookieJar.h"
#include "net/HttpClient.h"
#include "plugins/PluginText.h"
#include "sonaris_plugin.h"

#include <cstring>

namespace sonaris {

namespace {

// Per thread, so one download thread's work is never seen from another thread.
thread_local TPluginWork* CurrentWork = nullptr;

// The HTTP calls never let an error cross into the plugin: they answer 0 and
// the reason as the body.
template <class F> uint8_t Answer(const char16_t** body, F&& request) {
    try {
        *body = ThreadAnswer(TAnswerSlot::Body, request());
        return 1;
    } catch (const std::exception& error) {
        *body = ThreadAnswer(TAnswerSlot::Body, QString::fromUtf8(error.what()));
    } catch (...) {
        *body = ThreadAnswer(TAnswerSlot::Body, QStringLiteral("Запрос не выполнен"));
    }
    return 0;
}

std::unique_ptr<THttpClient> PluginClient() {
    auto client = CreateHttpClient(true);
    client->SetCookieJar(PluginCookieJar());
    return client;
}

QString BodyText(const THttpResponse& response) {
    // The body is decoded by its Content-Type header.
    return DecodeByContentType(response.Body, response.Header("Content-Type"));
}

int32_t QueryInterface(IPlugAPI* self, const SonarisGuid* iid, void** object) {
    static const SonarisGuid own = SONARIS_IID_IPLUGAPI;
    // Only the IPlugAPI IID is answered; a null or different IID yields a null object.
    if (iid && std::memcmp(iid, &own, sizeof own) == 0) {
        *object = self;
        return SONARIS_S_OK;
    }
    *object = nullptr;
    return SONARIS_E_NOINTERFACE;
}

// The object lives for the whole run.
uint32_t AddRef(IPlugAPI*) {
    return 1;
}

uint32_t Release(IPlugAPI*) {
    return 1;
}

void AddCookie(IPlugAPI*, const SonarisChar* cookie, const SonarisChar* host) {
    try {
        PluginCookieJar()->AddCookie(FromPluginText(cookie), FromPluginText(host));
    } catch (...) {
        // A cookie the jar cannot take is dropped.
    }
}

uint8_t HttpGet(IPlugAPI*, const SonarisChar* url, const SonarisChar** body) {
    // A new client is made for each request, all sharing the plugin cookie jar.
    return Answer(body, [&] { return BodyText(PluginClient()->Get(FromPluginText(url))); });
}

int32_t ChooseVideoQuality(IPlugAPI*, const SonarisChar* caption, int32_t format) {
    return TAPI::Instance().ChooseVideoQuality(FromPluginText(caption), format);
}

uint8_t HttpPost(IPlugAPI*, const SonarisChar* url, const SonarisChar* data, const SonarisChar** body) {
    return Answer(body, [&] {
        // The data text is sent as a UTF-8 form body.
        return BodyText(PluginClient()->Perform(THttpClient::TMethod::Post, FromPluginText(url),
                                                FromPluginText(data).toUtf8(),
                                                {{"Content-Type", "application/x-www-form-urlencoded"}}));
    });
}

void SetProgress(IPlugAPI*, int32_t position, int32_t maximum) {
    // Reaches only a work on this thread; outside ProcessLink, progress is dropped.
    if (TPluginWork* work = TPluginWork::Current())
        work->Progress(position, maximum);
}

void SetStatusText(IPlugAPI*, const SonarisChar* text) {
    if (TPluginWork* work = TPluginWork::Current())
        work->Text(FromPluginText(text));
    else
        TAPI::Instance().StatusText(FromPluginText(text));
}

// Entries are in the order of IPlugAPIVtbl's fields.
const IPlugAPIVtbl kVtbl = {QueryInterface,     AddRef,   Release,     AddCookie,    HttpGet,
                            ChooseVideoQuality, HttpPost, SetProgress, SetStatusText};
IPlugAPI kApi = {&kVtbl};

} // namespace

// FOuter keeps the previous current work so nested works restore it.
TPluginWork::TPluginWork(TPluginStatus onStatus) : FOnStatus(std::move(onStatus)), FOuter(CurrentWork) {
    CurrentWork = this;
}

TPluginWork::~TPluginWork() {
    // Works must end in the reverse order they were made, on the same thread.
    CurrentWork = FOuter;
}

TPluginWork* TPluginWork::Current() {
    return CurrentWork;
}

void TPluginWork::Status(int state, const QString& text) {
    {
        // Locked because the status callback may come from any of the plugin's threads.
        std::lock_guard lock(FLock);
        FLastText = text;
    }
    // The callback runs outside the lock.
    if (FOnStatus)
        FOnStatus(state, text);
}

void TPluginWork::Text(const QString& text) {
    Status(SONARIS_STATE_ACTIVE, text);
}

void TPluginWork::Progress(int position, int maximum) {
    if (maximum <= 0 || position < 0 || position > maximum)
        return;
    QString text;
    {
        std::lock_guard lock(FLock);
        text = FLastText;
    }
    // Widened to qint64 so position * 100 cannot overflow. For example, 50 of 200 gives 25, and a
    // last text "x" becomes "x (25%)"; with no text, trimmed leaves "(25%)".
    const int percent = static_cast<int>(static_cast<qint64>(position) * 100 / maximum);
    if (FOnStatus)
        FOnStatus(SONARIS_STATE_ACTIVE, QStringLiteral("%1 (%2%)").arg(text).arg(percent).trimmed());
}

TAPI& TAPI::Instance() {
    static TAPI api;
    return api;
}

IPlugAPI* TAPI::Interface() {
    return &kApi;
}

void TAPI::SetOnStatusText(std::function<void(const QString&)> handler) {
    std::lock_guard lock(FLock);
    FOnStatusText = std::move(handler);
}

void TAPI::SetOnChooseVideoQuality(std::function<int(const QString&, int)> handler) {
    std::lock_guard lock(FLock);
    FOnChooseVideoQuality = std::move(handler);
}

void TAPI::StatusText(const QString& text) {
    std::function<void(const QString&)> handler;
    {
        std::lock_guard lock(FLock);
        // The handler is copied out under the lock and called unlocked, so it may install new
        // handlers without deadlock.
        handler = FOnStatusText;
    }
    if (handler)
        handler(text);
}

int TAPI::ChooseVideoQuality(const QString& caption, int format) {
    std::function<int(const QString&, int)> handler;
    {
        std::lock_guard lock(FLock);
        handler = FOnChooseVideoQuality;
    }
    return handler ? handler(caption, format) : format;
}

} // namespace sonaris
