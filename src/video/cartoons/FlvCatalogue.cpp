// Soviet cartoons as FLV files: pages of cartoons, each page with its
// description, picture and player files.
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Regex.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

namespace sonaris {
namespace {

// The site writes UTF-8; a page that cannot be had reads as empty.
QString FetchUtf8Page(const QString& address) {
    try {
        return QString::fromUtf8(CreateHttpClient(true)->Get(address).Body);
    } catch (const ESonarisError&) {
        return {};
    }
}

} // namespace

TCatalogueOpening OpenFlvCatalogue(const TCatalogueRequest& request) {
    TCatalogueOpening opening;
    // A row whose address holds "flv" is a file: it is queued, not fetched.
    if (request.Address.contains(QLatin1String("flv"))) {
        // A cartoon in one file is saved under its own name.
        const QString name = request.ParentChildCount == 1
                                 ? request.ParentCaption
                                 : request.ParentCaption + QStringLiteral(" [") +
                                       request.Captions.value(request.Captions.size() - 1) + QLatin1Char(']');
        opening.FileURL = request.Address;
        // Example: a parent "Cartoon" with three file rows, opened at row "Файл 2", is saved as
        // "Cartoon [Файл 2].flv", after CleanFileName.
        opening.FileName = CleanFileName(name) + QStringLiteral(".flv");
        return opening;
    }
    // An unreadable page is empty, so none of the matches below finds anything and the opening has
    // no rows.
    const QString page = FetchUtf8Page(request.Address);
    QString root = CatalogueRoot(ckFlv);
    // The final '/' is dropped because the matched links already begin with "/index".
    root.chop(1);

    static const TRegex about(QStringLiteral("contentpaneopen[^>]*>(.*?)<img src=\"(.*?)\""),
                              TRegex::rfDotAll);
    // The first content block gives the description, which is the text before its first picture,
    // and that picture is cached.
    if (const TRegexMatch m = about.Match(page); m.Valid()) {
        opening.Description = DecodeHtmlEntities(CleanScraped(m.Group(1)));
        opening.PictureFile =
            CachedCataloguePicture(request.Folder, QStringLiteral("Image/MultOnline"), m.Group(2));
    }
    // Links to other index pages become child rows; the lookbehind skips any link whose href ends
    // in the letter d.
    static const TRegex pages(QStringLiteral("<a href=\"(/index[^\"]*)\">(?<!d\">)(.*?)</a>"));
    pages.ForEachMatch(page, [&](const TRegexMatch& m) {
        opening.Rows.push_back({CleanScraped(m.Group(2)), {}, root + CleanScraped(m.Group(1)), {}});
        return true;
    });
    // Each player's file parameter becomes a row named by its order, "Файл 1", "Файл 2"; an empty
    // one is skipped and takes no number.
    static const TRegex files(QStringLiteral("flvplayer.swf[^>]*file=([^&]*)"));
    int count = 0;
    files.ForEachMatch(page, [&](const TRegexMatch& m) {
        if (const QString file = CleanScraped(m.Group(1)); !file.isEmpty())
            opening.Rows.push_back({QStringLiteral("Файл %1").arg(++count), {}, file, {}});
        return true;
    });
    // Sorting by caption puts the page rows and the file rows into one collated order.
    opening.SortRows = true;
    return opening;
}

} // namespace sonaris
