#pragma once

#include <curl/curl.h>

namespace sonaris {

// libcurl, loaded on first use. Most starts of the program make no transfer
// before the window is up, and libcurl with the TLS, compression, name and
// directory libraries it brings is a good part of what a start loads.
struct TCurlApi {
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_getinfo) EasyGetinfo;
    decltype(&curl_easy_strerror) EasyStrerror;
    decltype(&curl_multi_init) MultiInit;
    decltype(&curl_multi_cleanup) MultiCleanup;
    decltype(&curl_multi_add_handle) MultiAddHandle;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle;
    decltype(&curl_multi_perform) MultiPerform;
    decltype(&curl_multi_poll) MultiPoll;
    decltype(&curl_multi_wakeup) MultiWakeup;
    decltype(&curl_multi_info_read) MultiInfoRead;
    decltype(&curl_share_init) ShareInit;
    decltype(&curl_share_cleanup) ShareCleanup;
    decltype(&curl_share_setopt) ShareSetopt;
    decltype(&curl_slist_append) SlistAppend;
    decltype(&curl_slist_free_all) SlistFreeAll;
};

// The loaded and globally initialised library, from any thread. Throws
// EHttpError when libcurl (or one of its functions) cannot be found.
const TCurlApi& Curl();

} // namespace sonaris
