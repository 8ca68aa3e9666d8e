/*
 * Runs libcurl's global set-up once and caches the result, so a failure throws again on every call
 * without retrying.
 */
#include "net/CurlGlobal.h"

#include "net/HttpErrors.h"

#include <curl/curl.h>

namespace sonaris {

void InitCurl() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw EHttpError(QStringLiteral("Не удалось подготовить libcurl к работе"));
}

} // namespace sonaris
