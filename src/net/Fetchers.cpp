/*
 * Download helpers: page text fetched with retries, and bodies streamed into a file that replaces
 * its target only when the answer succeeds.
 */
#include "core/AtomicSave.h"
#include "core/WriteErrors.h"
#include "net/BodyText.h"
#include "net/HttpClient.h"

#include <QDir>
#include <QFileInfo>

namespace sonaris {
namespace {

// Body sink that streams each chunk into the atomic file. A write failure throws EWriteError,
// which the client's body callback stores and Perform rethrows, ending the transfer.
class TSaveFileSink final : public THttpBodySink {
public:
    TSaveFileSink(TAtomicFile& file, const QString& path) : FFile(file), FPath(path) {}
    // Nothing to prepare, because GetToFile opens the file before the request starts.
    void Begin(const THttpResponse&) override {}
    void Write(const char* data, std::int64_t length) override {
        if (!FFile.Write(data, qsizetype(length)))
            throw EWriteError(FFile.SystemCode(), QStringLiteral("Не удалось записать файл %1: %2")
                                                      .arg(QDir::toNativeSeparators(FPath), FFile.Reason()));
    }

private:
    TAtomicFile& FFile;
    QString FPath;
};

} // namespace

bool FetchPageText(const QString& url, QString& text) {
    // Cleared first, so the text is empty whenever the function returns false.
    text.clear();
    std::unique_ptr<THttpClient> client;
    try {
        client = CreateHttpClient(true);
    } catch (const ESonarisError&) {
        return false;
    }
    // All three attempts share one client; any ESonarisError from Get leads to another try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            const THttpResponse answer = client->Get(url);
            text = JoinLinesCrLf(DecodeByByteOrderMark(answer.Body));
            return true;
        } catch (const ESonarisError&) {
        }
    }
    return false;
}

THttpResponse GetToFile(THttpClient& client, const QString& url, const QString& path) {
    // The body lands in a temporary file that only a complete answer replaces
    // the target with: a cache must never keep half a picture.
    TAtomicFile file(path);
    if (!file.Open())
        throw EWriteError(file.SystemCode(), QStringLiteral("Не удалось создать файл %1: %2")
                                                 .arg(QDir::toNativeSeparators(path), file.Reason()));
    TSaveFileSink sink(file, path);
    // Perform returns only for a 2xx answer that completed, so Commit is never reached for error
    // statuses or aborted transfers.
    THttpResponse answer = client.Perform(THttpClient::TMethod::Get, url, {}, {}, &sink);
    if (!file.Commit())
        throw EWriteError(file.SystemCode(), QStringLiteral("Не удалось записать файл %1: %2")
                                                 .arg(QDir::toNativeSeparators(path), file.Reason()));
    return answer;
}

void FetchUrlToFile(const QString& url, const QString& path) {
    QString address = url;
    // Only spaces are escaped, so "a b.jpg" becomes "a%20b.jpg"; the temporary client lives until
    // the download ends.
    address.replace(QLatin1Char(' '), QLatin1String("%20"));
    GetToFile(*CreateHttpClient(true), address, path);
}

} // namespace sonaris
