/*
 * Shared pieces of the three cartoon catalogues: site roots by kind, dispatch to the opener of a
 * row's kind, the request read from a tree row and the merging of an opening's rows back into it,
 * plus cleaning of scraped text and links and a picture cache.
 */
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/NameCutting.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

#include <QDir>
#include <QFileInfo>

namespace sonaris {

QString CatalogueRoot(int kind) {
    static const QString* keys[] = {&hkCartoons1, &hkCartoons2, &hkCartoons3};
    // A kind outside 0 to 2 falls back to the foreign catalogue's host.
    return ServiceHosts().Root(*keys[kind < 0 || kind > 2 ? 0 : kind]) + QLatin1Char('/');
}

TCatalogueOpening OpenCatalogue(const TCatalogueRequest& request) {
    switch (request.Kind) {
    case ckFlv:
        return OpenFlvCatalogue(request);
    case ckAvi:
        return OpenAviCatalogue(request);
    // Any other kind, ckForeign included, opens as the foreign catalogue.
    default:
        return OpenForeignCatalogue(request);
    }
}

TCatalogueRequest CatalogueRequestFor(const TCartoonNode& node, const QString& folder) {
    TCatalogueRequest request;
    request.Kind = node.CatalogueKind;
    request.Address = node.Address;
    request.Folder = folder;
    // Walks up to the parentless root, which is left out: a row two levels below the root gets two
    // captions.
    for (const TCartoonNode* n = &node; n->Parent; n = n->Parent)
        request.Captions.prepend(n->Caption);
    if (const TCartoonNode* parent = node.Parent) {
        // A parent that is the root has no caption to give, so ParentCaption stays empty.
        request.ParentCaption = parent->Parent ? parent->Caption : QString();
        request.ParentChildCount = int(parent->Children.size());
        // True when the parent is the root itself or a top-level row.
        request.GrandparentIsRoot = !parent->Parent || !parent->Parent->Parent;
    }
    return request;
}

void AddOpenedRows(TCartoonNode& node, const TCatalogueOpening& opening) {
    for (const TCatalogueRow& row : opening.Rows) {
        // Children take the kind of the row they were opened from.
        TCartoonNode* child = AddCatalogueRow(&node, row.Caption, row.Address, node.CatalogueKind);
        child->Subtitle = row.Subtitle;
        child->Description = row.Description;
    }
    if (opening.SortRows)
        SortCatalogueRows(&node);
    if (opening.Description)
        node.Description = *opening.Description;
}

QString CleanScraped(const QString& text) {
    QString s = text;
    // Repeats until DeleteSpan finds no more tag to remove.
    while (DeleteSpan(s, QStringLiteral("<"), QStringLiteral(">"))) {
    }
    s = s.trimmed();
    // Repeats until nothing changes: four blanks become two, then one.
    for (QString before; before != s;) {
        before = s;
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
        s.replace(QStringLiteral("\t\t"), QStringLiteral(" "));
    }
    return s;
}

QString CatalogueLink(const QString& base, const QString& link) {
    QString s = ReplaceAllUnicode(CleanScraped(link), QStringLiteral("../"), CatalogueRoot(0));
    if (!s.contains(QLatin1String("http")))
        s.prepend(base);
    return s;
}

QString CachedCataloguePicture(const QString& folder, const QString& sub, const QString& pictureUrl) {
    // The name comes from the page: one plain name, inside the cache folder.
    QString name = LastUrlSegment(pictureUrl);
    // Drops a query string: "a.jpg?x=1" gives "a.jpg".
    name = name.left(name.indexOf(QLatin1Char('?')) < 0 ? name.size() : name.indexOf(QLatin1Char('?')));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name = CutToUtf8Bytes(name, 255);
    // "." and ".." would name the folder or its parent, not a file.
    if (pictureUrl.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString dir = QDir(folder).filePath(sub);
    if (!QDir().mkpath(dir))
        return {};
    const QString path = QDir(dir).filePath(name);
    if (!QFileInfo::exists(path)) {
        try {
            FetchUrlToFile(pictureUrl, path);
        } catch (const ESonarisError&) {
            return {};
        }
    }
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace sonaris
