/*
 * An example download plugin for Sonaris: it takes over the links of the
 * file-sharing site share.standin.invalid (served by sonaris-standin and by
 * the programs' --demo mode).
 *
 * For a link http://share.standin.invalid/file/ID it logs in with the account
 * of its settings (a form post), reads the file's page, waits the seconds the
 * page asks for while it reports them, and hands the program the file's
 * address and name. The site's session cookie lives in the cookie jar that the
 * program shares between plugins and downloads, so the download that follows
 * carries it.
 */
#include "sonaris_plugin.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define TEXT_MAX 2048

/* ---- small UTF-16 helpers ---- */

static size_t Length(const SonarisChar* s) {
    size_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

/* Copies at most max - 1 units of s (or the first n when n is smaller). */
static void CopyText(SonarisChar* out, size_t max, const SonarisChar* s, size_t n) {
    if (n > max - 1)
        n = max - 1;
    for (size_t i = 0; i < n; ++i)
        out[i] = s[i];
    out[n] = 0;
}

/* Appends ASCII text. */
static void AppendAscii(SonarisChar* out, size_t max, const char* ascii) {
    size_t n = Length(out);
    while (*ascii && n + 1 < max)
        out[n++] = (SonarisChar)(unsigned char)*ascii++;
    out[n] = 0;
}

static void AppendText(SonarisChar* out, size_t max, const SonarisChar* s) {
    size_t n = Length(out);
    for (size_t i = 0; s && s[i] && n + 1 < max; ++i)
        out[n++] = s[i];
    out[n] = 0;
}

/* Position of the ASCII needle in s at or after from, or -1. */
static long Find(const SonarisChar* s, const char* needle, size_t from) {
    const size_t n = Length(s), m = strlen(needle);
    for (size_t i = from; i + m <= n; ++i) {
        size_t j = 0;
        while (j < m && s[i + j] == (SonarisChar)(unsigned char)needle[j])
            ++j;
        if (j == m)
            return (long)i;
    }
    return -1;
}

/* The text between before and after in s, into out; 0 when not found. */
static int Between(const SonarisChar* s, const char* before, const char* after, SonarisChar* out,
                   size_t max) {
    const long start = Find(s, before, 0);
    if (start < 0)
        return 0;
    const size_t from = (size_t)start + strlen(before);
    const long end = Find(s, after, from);
    if (end < 0)
        return 0;
    CopyText(out, max, s + from, (size_t)end - from);
    return 1;
}

/* Appends s percent-encoded as UTF-8, as a form value is sent. */
static void AppendEncoded(SonarisChar* out, size_t max, const SonarisChar* s) {
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; s && s[i]; ++i) {
        unsigned long c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        unsigned char bytes[4];
        int count;
        if (c < 0x80) {
            bytes[0] = (unsigned char)c;
            count = 1;
        } else if (c < 0x800) {
            bytes[0] = (unsigned char)(0xC0 | (c >> 6));
            bytes[1] = (unsigned char)(0x80 | (c & 0x3F));
            count = 2;
        } else if (c < 0x10000) {
            bytes[0] = (unsigned char)(0xE0 | (c >> 12));
            bytes[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = (unsigned char)(0x80 | (c & 0x3F));
            count = 3;
        } else {
            bytes[0] = (unsigned char)(0xF0 | (c >> 18));
            bytes[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = (unsigned char)(0x80 | (c & 0x3F));
            count = 4;
        }
        for (int b = 0; b < count; ++b) {
            const unsigned char x = bytes[b];
            const int plain = (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z') || (x >= '0' && x <= '9') ||
                              x == '-' || x == '_' || x == '.' || x == '~';
            char piece[4] = {(char)x, 0, 0, 0};
            if (!plain) {
                piece[0] = '%';
                piece[1] = hex[x >> 4];
                piece[2] = hex[x & 15];
            }
            AppendAscii(out, max, piece);
        }
    }
}

/* Reports a state and a text through the status callback (a host string). */
static void Report(SonarisStatusCallback onStatus, uint8_t state, const SonarisChar* text) {
    _Alignas(int32_t) unsigned char buffer[sizeof(SonarisHostStringHeader) + 2 * TEXT_MAX];
    SonarisChar copy[TEXT_MAX - 1];
    CopyText(copy, sizeof copy / sizeof copy[0], text, Length(text));
    if (onStatus.Code)
        onStatus.Code(onStatus.Object, state, SonarisMakeHostString(buffer, copy));
}

/* ---- the plugin ---- */

static const SonarisChar kName[] = u"Файлообменник";
static const SonarisChar kVersion[] = u"1.0";
static const SonarisChar kAuthor[] = u"Brenox";
static const SonarisChar kPattern[] = u"^https?://share\\.standin\\.invalid/file/\\d+  # a file's page";
static const char kSite[] = "http://share.standin.invalid";

typedef struct TPlugin {
    IPlugDownload Base;
    IPlugAPI* Api;
    pthread_mutex_t Lock; /* the account below */
    SonarisChar Login[256];
    SonarisChar Password[256];
    atomic_int Active;
} TPlugin;

static TPlugin* Self(IPlugDownload* self) {
    return (TPlugin*)self;
}

static int32_t QueryInterface(IPlugDownload* self, const SonarisGuid* iid, void** object) {
    static const SonarisGuid own = SONARIS_IID_IPLUGDOWNLOAD;
    if (iid && memcmp(iid, &own, sizeof own) == 0) {
        *object = self;
        return SONARIS_S_OK;
    }
    *object = NULL;
    return SONARIS_E_NOINTERFACE;
}

/* The host holds the one reference for the whole run. */
static uint32_t AddRef(IPlugDownload* self) {
    (void)self;
    return 1;
}

static uint32_t Release(IPlugDownload* self) {
    (void)self;
    return 1;
}

static void Initialize(IPlugDownload* self, IPlugAPI* api) {
    Self(self)->Api = api;
}

static void Reserved(IPlugDownload* self) {
    (void)self;
}

/* Logs in; 1 when the site took the account. The session cookie stays in the shared jar. */
static int LogIn(TPlugin* plugin, const SonarisChar* login, const SonarisChar* password, SonarisChar* why,
                 size_t max) {
    SonarisChar url[256] = {0}, data[1024] = {0};
    AppendAscii(url, 256, kSite);
    AppendAscii(url, 256, "/login");
    AppendAscii(data, 1024, "login=");
    AppendEncoded(data, 1024, login);
    AppendAscii(data, 1024, "&password=");
    AppendEncoded(data, 1024, password);
    const SonarisChar* body = NULL;
    if (!plugin->Api->Vtbl->HttpPost(plugin->Api, url, data, &body)) {
        CopyText(why, max, body, Length(body));
        return 0;
    }
    if (Find(body, "<result>OK</result>", 0) >= 0)
        return 1;
    CopyText(why, max, u"Неверный логин или пароль", Length(u"Неверный логин или пароль"));
    return 0;
}

static uint8_t CheckAccount(IPlugDownload* self, const SonarisChar* login, const SonarisChar* password) {
    if (Length(login) == 0)
        return SONARIS_ACCOUNT_NOT_NEEDED;
    SonarisChar why[256];
    return LogIn(Self(self), login, password, why, 256) ? SONARIS_ACCOUNT_VALID : SONARIS_ACCOUNT_FAILED;
}

static const SonarisChar* GetInfo(IPlugDownload* self, int32_t index) {
    (void)self;
    switch (index) {
    case SONARIS_INFO_NAME:
        return kName;
    case SONARIS_INFO_VERSION:
        return kVersion;
    case SONARIS_INFO_AUTHOR:
        return kAuthor;
    case SONARIS_INFO_LINK_PATTERN:
        return kPattern;
    default:
        return NULL;
    }
}

/* The site lets one account fetch two files at a time. */
static SonarisBusy IsBusy(IPlugDownload* self) {
    SonarisBusy busy = {0, NULL};
    if (atomic_load(&Self(self)->Active) >= 2) {
        busy.Busy = 1;
        busy.Message = u"Ждёт: сайт отдаёт не больше двух файлов сразу";
    }
    return busy;
}

static SonarisLinkResult Fail(SonarisChar* message, const SonarisChar* prefix, const SonarisChar* why) {
    SonarisLinkResult result = {SONARIS_LINK_FAILED, message};
    message[0] = 0;
    AppendText(message, TEXT_MAX, prefix);
    AppendText(message, TEXT_MAX, why);
    return result;
}

static SonarisLinkResult ProcessLink(IPlugDownload* self, const SonarisChar** fileName,
                                     const SonarisChar** link, SonarisStatusCallback onStatus,
                                     int32_t reserved) {
    /* What the host reads after the call; each download thread has its own. */
    static _Thread_local SonarisChar message[TEXT_MAX], address[TEXT_MAX], name[TEXT_MAX];
    TPlugin* plugin = Self(self);
    IPlugAPI* api = plugin->Api;
    (void)reserved;

    SonarisChar login[256], password[256];
    pthread_mutex_lock(&plugin->Lock);
    CopyText(login, 256, plugin->Login, Length(plugin->Login));
    CopyText(password, 256, plugin->Password, Length(plugin->Password));
    pthread_mutex_unlock(&plugin->Lock);
    if (Length(login) == 0)
        return Fail(message, u"Укажите логин и пароль в настройках плагина", u"");

    Report(onStatus, SONARIS_STATE_ACTIVE, u"Вход на сайт");
    SonarisChar why[TEXT_MAX] = {0};
    if (!LogIn(plugin, login, password, why, TEXT_MAX))
        return Fail(message, u"Не удалось войти: ", why);

    Report(onStatus, SONARIS_STATE_ACTIVE, u"Чтение страницы файла");
    const SonarisChar* page = NULL;
    if (!api->Vtbl->HttpGet(api, *link, &page))
        return Fail(message, u"Страница файла не открылась: ", page);
    SonarisChar wait[16] = {0};
    if (!Between(page, "<h1 class=\"name\">", "</h1>", name, TEXT_MAX) ||
        !Between(page, "<a id=\"download\" href=\"", "\"", address, TEXT_MAX) ||
        !Between(page, "<span id=\"wait\">", "</span>", wait, 16))
        return Fail(message, u"На странице нет файла", u"");

    int seconds = 0;
    for (size_t i = 0; wait[i] >= u'0' && wait[i] <= u'9' && seconds < 60; ++i)
        seconds = seconds * 10 + (wait[i] - u'0');
    for (int passed = 0; passed < seconds; ++passed) {
        SonarisChar text[64] = {0};
        char left[16];
        int n = seconds - passed, at = 15;
        left[at] = 0;
        do {
            left[--at] = (char)('0' + n % 10);
            n /= 10;
        } while (n > 0);
        AppendText(text, 64, u"Ожидание: ");
        AppendAscii(text, 64, left + at);
        AppendText(text, 64, u" с");
        Report(onStatus, SONARIS_STATE_ACTIVE, text);
        api->Vtbl->SetProgress(api, passed, seconds);
        const struct timespec second = {1, 0};
        nanosleep(&second, NULL);
    }
    api->Vtbl->SetProgress(api, seconds, seconds);

    *link = address;
    *fileName = name;
    SonarisLinkResult result = {SONARIS_LINK_DOWNLOAD, NULL};
    return result;
}

/* Reads the account the user entered (or the one saved before). */
static void ApplySettings(IPlugDownload* self, int32_t flag, IPlugSettings* settings) {
    TPlugin* plugin = Self(self);
    const SonarisChar *login = NULL, *password = NULL;
    (void)flag;
    if (!settings)
        return;
    settings->Vtbl->GetCredentials(settings, &login, &password);
    pthread_mutex_lock(&plugin->Lock);
    CopyText(plugin->Login, 256, login, Length(login));
    CopyText(plugin->Password, 256, password, Length(password));
    pthread_mutex_unlock(&plugin->Lock);
}

static void SetActive(IPlugDownload* self, int32_t active) {
    atomic_fetch_add(&Self(self)->Active, active ? 1 : -1);
}

static const IPlugDownloadVtbl kVtbl = {
    QueryInterface, AddRef, Release,     Initialize,    Reserved,  CheckAccount,
    GetInfo,        IsBusy, ProcessLink, ApplySettings, SetActive,
};

static TPlugin gPlugin = {{&kVtbl}, NULL, PTHREAD_MUTEX_INITIALIZER, {0}, {0}, 0};

SONARIS_PLUGIN_EXPORT uint32_t SonarisPluginAbi(void) {
    return SONARIS_PLUGIN_ABI_VERSION;
}

SONARIS_PLUGIN_EXPORT void CreateDownloadPlugin(IPlugDownload** slot) {
    *slot = &gPlugin.Base;
}

/* The 32 x 32 picture, made from share_icon.bmp when the library is built. */
#include "share_icon.h"

SONARIS_PLUGIN_EXPORT const void* BmpIcon(uint32_t* size) {
    *size = (uint32_t)sizeof kShareIcon;
    return kShareIcon;
}
