#include "net/Transfer.h"

namespace sonaris {
namespace {

std::int64_t RangeStartOf(const QByteArray& contentRange) {
    QByteArray v = contentRange.trimmed();
    if (v.toLower().startsWith("bytes"))
        v = v.mid(5).trimmed();
    bool ok = false;
    const qint64 start = v.left(v.indexOf('-')).trimmed().toLongLong(&ok);
    return ok && start > 0 ? start : 0;
}

class TStreamSink final : public THttpBodySink {
public:
    TStreamSink(TTransfer& transfer, QIODevice& stream, std::int64_t& rangeStart)
        : FTransfer(transfer), FStream(stream), FRangeStart(rangeStart) {}

    void Begin(const THttpResponse& head) override {
        bool ok = false;
        const qint64 announced = head.Header("Content-Length").trimmed().toLongLong(&ok);
        FRangeStart = RangeStartOf(head.Header("Content-Range"));
        // A resumed answer lands at its place; one that ignored the range starts over at 0.
        if (!FStream.seek(FRangeStart))
            throw EHttpError(QStringLiteral("Не удалось перейти к позиции %1 файла: %2")
                                 .arg(FRangeStart)
                                 .arg(FStream.errorString()));
        if (FTransfer.OnWorkBegin)
            FTransfer.OnWorkBegin(ok && announced > 0 ? announced : 0, FRangeStart);
    }

    void Write(const char* data, std::int64_t length) override {
        if (FStream.write(data, length) != length)
            throw EHttpError(QStringLiteral("Не удалось записать файл: %1").arg(FStream.errorString()));
        FCount += length;
        if (FTransfer.OnWork)
            FTransfer.OnWork(FCount);
    }

private:
    TTransfer& FTransfer;
    QIODevice& FStream;
    std::int64_t& FRangeStart;
    std::int64_t FCount = 0;
};

} // namespace

TTransfer::TTransfer(std::unique_ptr<THttpClient> client) : FClient(std::move(client)) {}

TTransfer::~TTransfer() = default;

void TTransfer::Get(const QString& url, QIODevice& stream) {
    FRangeStart = 0;
    THttpHeaders extra;
    if (!FRange.isEmpty())
        extra.append({"Range", FRange.toLatin1()});
    TStreamSink sink(*this, stream, FRangeStart);
    FClient->Perform(THttpClient::TMethod::Get, url, {}, extra, &sink);
}

} // namespace sonaris
