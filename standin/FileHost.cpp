/*
 * Serves the host kFilesHost, answering only GET and HEAD. A path found in the map PutFile fills
 * gets that stored body. Any other path of the form "/gen/N[/name]" gets N generated bytes. Both
 * kinds of reply allow ranges and carry an ETag and a fixed Last-Modified, which the reply writer
 * then compares against If-Range. The map lives in the server's named state, so each TStandIn has
 * its own files.
 */
#include "standin/Internal.h"

#include <mutex>

namespace sonaris::standin {
namespace {

// Every file names a version (its ETag) and one fixed date.
constexpr const char* kPublished = "Sat, 12 Dec 2026 10:00:00 GMT";

struct TPublished {
    QByteArray Body;
    QByteArray ContentType;
};

struct TFiles {
    std::mutex Lock;
    QMap<QString, TPublished> ByPath;
};

// The state is created on first use under the key "files". After that, AnswerFile, PutFile and
// RemoveFile on one server all share the same object.
std::shared_ptr<TFiles> FilesOf(TStandIn& server) {
    return std::static_pointer_cast<TFiles>(
        server.State(QStringLiteral("files"), [] { return std::make_shared<TFiles>(); }));
}

// The generic file host: published files, and "/gen/N[/name]" for N bytes of
// the deterministic content (seed from "?seed=K"). GET and HEAD, with ranges
// and If-Range.
void AnswerFile(TStandIn& server, const TRecordedRequest& request, TReply& reply) {
    // Every other method gets 405 before any file lookup is done.
    if (request.Method != QLatin1String("GET") && request.Method != QLatin1String("HEAD")) {
        reply.Status = 405;
        reply.SetText(QStringLiteral("Только GET и HEAD"));
        return;
    }
    const auto files = FilesOf(server);
    {
        // The lock is held only while the stored body is copied into the reply.
        std::lock_guard lock(files->Lock);
        const auto it = files->ByPath.constFind(request.Path);
        if (it != files->ByPath.constEnd()) {
            reply.Body = it->Body;
            reply.ContentType = it->ContentType;
            reply.AcceptRanges = true;
            // The version is taken from a hash of the body, so publishing a different body at the
            // same path normally changes the ETag.
            reply.SetHeader("ETag", "\"p" + QByteArray::number(qHash(it->Body), 16) + "\"");
            reply.SetHeader("Last-Modified", kPublished);
            return;
        }
    }
    // Example: "/gen/1000/a.bin" splits into ["gen", "1000", "a.bin"], which gives a size of 1000.
    // A bare "/gen" yields an empty second part, so ok is false and the answer is 404.
    const QStringList parts = request.Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool ok = false;
    const qint64 size = parts.value(1).toLongLong(&ok);
    if (parts.value(0) == QLatin1String("gen") && ok && size >= 0) {
        reply.SetGenerated(size, request.Param(QStringLiteral("seed")).toUInt());
        reply.ContentType = "application/octet-stream";
        reply.AcceptRanges = true;
        reply.SetHeader(
            "ETag",
            QStringLiteral("\"g%1-%2\"").arg(size).arg(request.Param(QStringLiteral("seed"))).toLatin1());
        reply.SetHeader("Last-Modified", kPublished);
        return;
    }
    reply.Status = 404;
    reply.SetText(QStringLiteral("Файл не найден"));
}

// Registers the service during static initialisation, so every server has it.
SONARIS_STANDIN_SERVICE(Files, HostIn({kFilesHost}), AnswerFile);

} // namespace

// A path that is already published has its body and type replaced.
void TStandIn::PutFile(const QString& path, const QByteArray& body, const QByteArray& contentType) {
    const auto files = FilesOf(*this);
    std::lock_guard lock(files->Lock);
    files->ByPath.insert(path, {body, contentType});
}

void TStandIn::RemoveFile(const QString& path) {
    const auto files = FilesOf(*this);
    std::lock_guard lock(files->Lock);
    files->ByPath.remove(path);
}

} // namespace sonaris::standin
