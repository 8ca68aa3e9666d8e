#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sonaris {

// What a catalogue opener needs to know of the row it opens. Openers fetch
// their pages and so run on workers; they read nothing else of the tree.
struct TCatalogueRequest {
    int Kind = 0;
    QString Address;
    // Captions from the top-level row down to the opened row.
    QStringList Captions;
    QString ParentCaption;
    int ParentChildCount = 0;
    // The opened row's grandparent is the tree's invisible root.
    bool GrandparentIsRoot = false;
    // The download folder: cached pictures go below it, files are queued into it.
    QString Folder;
};

// A child found for the opened row.
struct TCatalogueRow {
    QString Caption;
    QString Subtitle;
    QString Address;
    QString Description;
};

// What opening a row gave.
struct TCatalogueOpening {
    std::vector<TCatalogueRow> Rows;
    bool SortRows = false;
    std::optional<QString> Description; // for the opened row
    QString PictureFile;                // the opened row's picture in the cache, when fetched
    bool PictureAsRowImage = false;     // also shown in the row, which grows to hold it
    // A file to queue instead: its address and its path under Folder ("\"
    // and "/" separate folders).
    QString FileURL;
    QString FileName;
};

struct TCartoonNode;

// What the opener of a row needs to know of it and its tree (the tree's root
// is the row without a parent).
TCatalogueRequest CatalogueRequestFor(const TCartoonNode& node, const QString& folder);
// Adds the rows an opening found below the row (sorted when it says so) and
// takes its description; pictures are the caller's.
void AddOpenedRows(TCartoonNode& node, const TCatalogueOpening& opening);

// Runs the opener of the request's kind.
TCatalogueOpening OpenCatalogue(const TCatalogueRequest& request);

TCatalogueOpening OpenForeignCatalogue(const TCatalogueRequest& request);
TCatalogueOpening OpenFlvCatalogue(const TCatalogueRequest& request);
TCatalogueOpening OpenAviCatalogue(const TCatalogueRequest& request);

// The site roots of the three catalogues, "http://host/".
QString CatalogueRoot(int kind);

// Text cleaning of every scraped text: tags removed, trimmed, runs of blanks
// and tab pairs made single blanks.
QString CleanScraped(const QString& text);
// A link made absolute: "../" stands for the foreign site's root, a link
// without "http" is put after base.
QString CatalogueLink(const QString& base, const QString& link);
// The cached copy of a picture: folder + sub + the picture's last segment,
// kept inside that folder; fetched when missing. Empty when it cannot be had.
QString CachedCataloguePicture(const QString& folder, const QString& sub, const QString& pictureUrl);

} // namespace sonaris
