/*
 * Sonaris download plugins: the interface between the program and a plugin
 * library. Plain C; include it from C (C11) or C++.
 *
 * A plugin is a shared library in the program's plugin folder. It exports
 *
 *   uint32_t SonarisPluginAbi(void);                  must return SONARIS_PLUGIN_ABI_VERSION
 *   void CreateDownloadPlugin(IPlugDownload** slot);  stores a referenced IPlugDownload in *slot
 *   const void* BmpIcon(uint32_t* size);              optional: a 32 x 32 picture file (BMP or PNG)
 *
 * The three interfaces are tables of function pointers whose first argument is
 * the interface itself; every table starts with the three methods of a
 * reference-counted interface (query interface, add reference, release).
 *
 * Texts are UTF-16, zero-terminated (a null pointer is an empty text). Write
 * literals as u"...". Nothing but these C types crosses the boundary: a plugin
 * must not let a C++ exception leave any of its functions (the host skips a
 * library that does so while it loads, and fails the task of one that does so
 * while it works).
 */
#ifndef SONARIS_PLUGIN_H
#define SONARIS_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a table or a record below changes shape. */
#define SONARIS_PLUGIN_ABI_VERSION 1u

#if defined(_WIN32)
#define SONARIS_PLUGIN_EXPORT __declspec(dllexport)
#else
#define SONARIS_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

typedef char16_t SonarisChar;

typedef struct SonarisGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} SonarisGuid;

/* {460487C5-248D-4F97-B34C-63EC2C074D99} */
#define SONARIS_IID_IPLUGDOWNLOAD                                                                            \
    {                                                                                                        \
        0x460487C5u, 0x248Du, 0x4F97u, {                                                                     \
            0xB3u, 0x4Cu, 0x63u, 0xECu, 0x2Cu, 0x07u, 0x4Du, 0x99u                                           \
        }                                                                                                    \
    }
/* {4782ACBB-A62E-47AD-BC3F-1639E858725F} */
#define SONARIS_IID_IPLUGAPI                                                                                 \
    {                                                                                                        \
        0x4782ACBBu, 0xA62Eu, 0x47ADu, {                                                                     \
            0xBCu, 0x3Fu, 0x16u, 0x39u, 0xE8u, 0x58u, 0x72u, 0x5Fu                                           \
        }                                                                                                    \
    }
/* {465E81FA-02A5-4835-81BF-F3030FF1064A} */
#define SONARIS_IID_IPLUGSETTINGS                                                                            \
    {                                                                                                        \
        0x465E81FAu, 0x02A5u, 0x4835u, {                                                                     \
            0x81u, 0xBFu, 0xF3u, 0x03u, 0x0Fu, 0xF1u, 0x06u, 0x4Au                                           \
        }                                                                                                    \
    }

/* Results of QueryInterface. */
#define SONARIS_S_OK 0
#define SONARIS_E_NOINTERFACE ((int32_t)0x80004002u)

/*
 * A host string: a counted text whose 12-byte header lies just before its
 * first code unit. The status callback and AddCookie take texts of this kind.
 * The host copies what it receives and never releases a plugin's string, so a
 * plugin may keep such strings in its own memory; RefCount -1 marks a constant.
 */
typedef struct SonarisHostStringHeader {
    uint16_t CodePage;    /* 1200 */
    uint16_t ElementSize; /* 2 */
    int32_t RefCount;     /* -1: a constant, never released */
    int32_t Length;       /* in code units, without the closing zero */
} SonarisHostStringHeader;

#define SONARIS_HOST_STRING_CODE_PAGE 1200u

/* The text of a host string (the code units after its header). */
static inline const SonarisChar* SonarisHostStringText(const SonarisHostStringHeader* header) {
    return (const SonarisChar*)(const void*)(header + 1);
}

/*
 * Fills buffer (at least sizeof(SonarisHostStringHeader) + (length + 1) * 2
 * bytes, aligned for int32_t) with a constant host string of text and returns
 * its text pointer, as the status callback and AddCookie want it.
 */
static inline const SonarisChar* SonarisMakeHostString(void* buffer, const SonarisChar* text) {
    SonarisHostStringHeader* header = (SonarisHostStringHeader*)buffer;
    SonarisChar* out = (SonarisChar*)(void*)(header + 1);
    int32_t length = 0;
    while (text && text[length])
        ++length;
    header->CodePage = (uint16_t)SONARIS_HOST_STRING_CODE_PAGE;
    header->ElementSize = 2;
    header->RefCount = -1;
    header->Length = length;
    for (int32_t i = 0; i < length; ++i)
        out[i] = text[i];
    out[length] = 0;
    return out;
}

/* Task states a plugin passes to the status callback. */
enum {
    SONARIS_STATE_QUEUED = 5,
    SONARIS_STATE_STOPPED = 6,
    SONARIS_STATE_ACTIVE = 7,
    SONARIS_STATE_DONE = 8,
    SONARIS_STATE_ERROR = 9
};

/* CheckAccount answers. */
enum { SONARIS_ACCOUNT_NOT_NEEDED = 0, SONARIS_ACCOUNT_VALID = 1, SONARIS_ACCOUNT_FAILED = 2 };

/* ProcessLink codes: 0 download Link (as the plugin left it) into FileName,
   1 and 2 wait (the task is queued again with Message), 3 failed with Message. */
enum {
    SONARIS_LINK_DOWNLOAD = 0,
    SONARIS_LINK_WAIT = 1,
    SONARIS_LINK_WAIT_LATER = 2,
    SONARIS_LINK_FAILED = 3
};

/* GetInfo indexes. */
enum {
    SONARIS_INFO_NAME = 0,
    SONARIS_INFO_VERSION = 1,
    SONARIS_INFO_AUTHOR = 2,
    SONARIS_INFO_LINK_PATTERN = 4 /* a regular expression (PCRE2: caseless, dot-all, extended) */
};

/* The record results. */
typedef struct SonarisBusy {
    uint8_t Busy;
    const SonarisChar* Message; /* owned by the plugin */
} SonarisBusy;

typedef struct SonarisLinkResult {
    uint8_t Code;
    const SonarisChar* Message; /* owned by the plugin */
} SonarisLinkResult;

/* The status callback of ProcessLink (a method reference: code, then object).
   Call it as OnStatus.Code(OnStatus.Object, state, hostString) from the thread
   ProcessLink runs on, only while ProcessLink runs. */
typedef struct SonarisStatusCallback {
    void (*Code)(void* object, uint8_t state, const SonarisChar* text /* host string */);
    void* Object;
} SonarisStatusCallback;

typedef struct IPlugDownload IPlugDownload;
typedef struct IPlugAPI IPlugAPI;
typedef struct IPlugSettings IPlugSettings;

/* Implemented by the plugin. */
typedef struct IPlugDownloadVtbl {
    int32_t (*QueryInterface)(IPlugDownload* self, const SonarisGuid* iid, void** object);
    uint32_t (*AddRef)(IPlugDownload* self);
    uint32_t (*Release)(IPlugDownload* self);
    /* 3: once, at load, on the start-up thread. The API lives as long as the plugin. */
    void (*Initialize)(IPlugDownload* self, IPlugAPI* api);
    /* 4: never called. */
    void (*Reserved)(IPlugDownload* self);
    /* 5: SONARIS_ACCOUNT_*; may take a while (the host calls it off the window thread). */
    uint8_t (*CheckAccount)(IPlugDownload* self, const SonarisChar* login, const SonarisChar* password);
    /* 6: SONARIS_INFO_*; the text stays the plugin's and must stay readable. */
    const SonarisChar* (*GetInfo)(IPlugDownload* self, int32_t index);
    /* 7: asked before each task of the plugin starts; must answer at once. */
    SonarisBusy (*IsBusy)(IPlugDownload* self);
    /* 8: on a download thread, several at once for different tasks. *link holds
       the task's address on entry; on SONARIS_LINK_DOWNLOAD the plugin points it
       at the file's address and may point *fileName at the file's name. Both
       texts stay the plugin's and must stay readable until the call after. */
    SonarisLinkResult (*ProcessLink)(IPlugDownload* self, const SonarisChar** fileName,
                                     const SonarisChar** link, SonarisStatusCallback onStatus,
                                     int32_t reserved);
    /* 9: flag is 0; the plugin reads its account with settings->GetCredentials
       during the call. Called at load when settings were saved, and when the
       user applies them. */
    void (*ApplySettings)(IPlugDownload* self, int32_t flag, IPlugSettings* settings);
    /* 10: 1 when a download of one of its tasks starts, 0 when ProcessLink has returned. */
    void (*SetActive)(IPlugDownload* self, int32_t active);
} IPlugDownloadVtbl;

struct IPlugDownload {
    const IPlugDownloadVtbl* Vtbl;
};

/* Implemented by the host. Any thread may call it. */
typedef struct IPlugAPIVtbl {
    int32_t (*QueryInterface)(IPlugAPI* self, const SonarisGuid* iid, void** object);
    uint32_t (*AddRef)(IPlugAPI* self);
    uint32_t (*Release)(IPlugAPI* self);
    /* 3: as if the web server host, reached over plain HTTP on port 80 with the
       path "/", had set the cookie ("name=value; attributes"). Both host strings. */
    void (*AddCookie)(IPlugAPI* self, const SonarisChar* cookie, const SonarisChar* host);
    /* 4: GET url with the cookies every download shares. 1: *body is the
       answer; 0: the request failed and *body says why. The text stays readable
       until this thread's next call into the host. */
    uint8_t (*HttpGet)(IPlugAPI* self, const SonarisChar* url, const SonarisChar** body);
    /* 5: asks the user for a video quality; returns the choice (format when none). */
    int32_t (*ChooseVideoQuality)(IPlugAPI* self, const SonarisChar* caption, int32_t format);
    /* 6: POST data ("name=value" pairs joined by "&", already encoded) as a form; as HttpGet. */
    uint8_t (*HttpPost)(IPlugAPI* self, const SonarisChar* url, const SonarisChar* data,
                        const SonarisChar** body);
    /* 7: progress of the work ProcessLink is doing on this thread. */
    void (*SetProgress)(IPlugAPI* self, int32_t position, int32_t maximum);
    /* 8: a status text: the task's while ProcessLink runs on this thread, else the program's status line. */
    void (*SetStatusText)(IPlugAPI* self, const SonarisChar* text);
} IPlugAPIVtbl;

struct IPlugAPI {
    const IPlugAPIVtbl* Vtbl;
};

/* Implemented by the host's plugin settings window. */
typedef struct IPlugSettingsVtbl {
    int32_t (*QueryInterface)(IPlugSettings* self, const SonarisGuid* iid, void** object);
    uint32_t (*AddRef)(IPlugSettings* self);
    uint32_t (*Release)(IPlugSettings* self);
    /* 3: fills the window's login and password boxes. */
    void (*SetCredentials)(IPlugSettings* self, const SonarisChar* login, const SonarisChar* password);
    /* 4: the login and password as entered; readable until the settings' next call. */
    void (*GetCredentials)(IPlugSettings* self, const SonarisChar** login, const SonarisChar** password);
} IPlugSettingsVtbl;

struct IPlugSettings {
    const IPlugSettingsVtbl* Vtbl;
};

/* The exports, as the host looks them up. */
typedef uint32_t (*SonarisPluginAbiFn)(void);
typedef void (*CreateDownloadPluginFn)(IPlugDownload** slot);
typedef const void* (*BmpIconFn)(uint32_t* size);

#ifdef __cplusplus
}
#endif

#endif /* SONARIS_PLUGIN_H */
