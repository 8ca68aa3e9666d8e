// Mail.Ru's result page: a link to each video page with its title.
#include "core/Regex.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "video/VideoParsers.h"

#include <QRegularExpression>
#include <mutex>

namespace sonaris {
namespace {

// The pattern names the video host, whose full stops stay wildcards; it is
// made again only when the host changes.
std::shared_ptr<const TRegex> LinkPattern(const QString& host) {
    // A static cache shared by all callers and guarded by the mutex. The shared_ptr lets an
    // earlier caller keep using its pattern after a host change replaces it.
    static std::mutex lock;
    static QString madeFor;
    static std::shared_ptr<const TRegex> made;
    std::lock_guard guard(lock);
    if (!made || madeFor != host) {
        QString name = QRegularExpression::escape(host);
        // Example: host "a.b" escapes to "a\.b" and goes back to "a.b", which also matches "aXb".
        name.replace(QStringLiteral("\\."), QStringLiteral("."));
        // Group 1 is the link from the host name up to the closing quote, and group 2 the title up
        // to the next tag.
        made = std::make_shared<const TRegex>(QStringLiteral("videoname..href=\".*?(") + name +
                                              QStringLiteral(".*?)\">(.*?)<"));
        madeFor = host;
    }
    return made;
}

} // namespace

TVideoPage ParseMailRuPage(const QByteArray& body, const QString& downloadFolder) {
    TVideoPage page;
    const QString host = ServiceHosts().Host(hkMailRuVideo);
    const QString text = QString::fromUtf8(body);
    LinkPattern(host)->ForEachMatch(text, [&](const TRegexMatch& m) {
        QString link = m.Group(1);
        // The query string is cut off before the file and thumbnail names are built from the link.
        const qsizetype query = link.indexOf(QLatin1Char('?'));
        if (query >= 0)
            link.truncate(query);
        const qsizetype slash = link.lastIndexOf(QLatin1Char('/'));
        const QString folder = link.left(slash + 1);
        // Removes "html" and keeps the trailing dot, so "123.html" becomes "123.", which gives
        // "123.html" and "p-123.jpg" below.
        const QString name = ReplaceAllUnicode(link.mid(slash + 1), QStringLiteral("html"), QString());

        auto video = std::make_unique<TVideoFile>();
        video->Source = vsMailRu;
        video->FileURL = QStringLiteral("http://") + folder + name + QStringLiteral("html");
        video->PageURL = video->FileURL;
        video->ThumbnailURL =
            QStringLiteral("http://") + folder + QStringLiteral("p-") + name + QStringLiteral("jpg");
        // Decoded twice, so entities that were themselves escaped, such as "&amp;quot;", come out
        // as plain characters.
        video->Title = DecodeHtmlEntities(DecodeHtmlEntities(m.Group(2)));
        // Example: with host "host.x", "host.x/a/123." becomes "a123" once the host, slashes and
        // dots are removed.
        QString id = ReplaceAllUnicode(folder + name, host, QString());
        id.remove(QLatin1Char('/'));
        id.remove(QLatin1Char('.'));
        video->ID = id;
        video->Queued = VideoFileExists(downloadFolder, video->Title);
        page.Videos.push_back(std::move(video));
        return true;
    });
    // No page count is read from this page: a next-page marker sets 100, and its absence 0.
    page.PagesTotal = text.contains(QStringLiteral("id=\"next_page\"")) ? 100 : 0;
    return page;
}

} // namespace sonaris
