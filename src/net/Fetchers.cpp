#include "net/BodyText.h"
#include "net/HttpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sonaris {
namespace {

class TSaveFileSink final : public THttpBodySink {
public:
    explicit TSaveFileSink(QSaveFile& file) : FFile(file) {}
    void Begin(const THttpResponse&) override {}
    void Write(const char* data, std::int64_t length) override {
        if (FFile.write(data, length) != length)
            throw EHttpError(QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(FFile.fileName()), FFile.errorString()));
    }

private:
    QSaveFile& FFile;
};

} // namespace

bool FetchPageText(const QString& url, QString& text) {
    text.clear();
    std::unique_ptr<THttpClient> client;
    try {
        client = CreateHttpClient(true);
    } catch (const ESonarisError&) {
        return false;
    }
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EHttpError(QStringLiteral("Не удалось создать файл %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    TSaveFileSink sink(file);
    THttpResponse answer = client.Perform(THttpClient::TMethod::Get, url, {}, {}, &sink);
    if (!file.commit())
        throw EHttpError(QStringLiteral("Не удалось записать файл %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    return answer;
}

void FetchUrlToFile(const QString& url, const QString& path) {
    QString address = url;
    address.replace(QLatin1Char(' '), QLatin1String("%20"));
    GetToFile(*CreateHttpClient(true), address, path);
}

} // namespace sonaris
