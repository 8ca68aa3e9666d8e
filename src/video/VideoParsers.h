#pragma once

#include "video/VideoFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace sonaris {

// The result pages of the outside video services, one parser per service in
// a file of its own. Pure functions of the fetched bytes, safe on any thread;
// an empty body (every attempt failed) gives no records and no more pages.

struct TVideoPage {
    std::vector<std::unique_ptr<TVideoFile>> Videos;
    int PagesTotal = 0; // the pages the search now expects
    // False when the page count could not be read: the search ends with this page.
    bool PagesTotalRead = true;
};

// A YouTube data API feed (Atom): ten entries a page.
TVideoPage ParseYouTubeFeed(const QByteArray& body);
// RuTube's script answer; titles come in KOI8-R read as code page 1251.
TVideoPage ParseRuTubePage(const QByteArray& body);
// RedTube's result page. A result whose file lies in downloadFolder already
// (DefaultPath, with its final separator; empty: none looked at) is Queued.
TVideoPage ParseRedTubePage(const QByteArray& body, const QString& downloadFolder);
// Mail.Ru's result page; Queued as for RedTube.
TVideoPage ParseMailRuPage(const QByteArray& body, const QString& downloadFolder);

// The preview picture of a RedTube video number.
QString RedTubeThumbnailAddress(qint64 number);

// A page count as round() gives it: halves to the even number.
int RoundPages(double pages);
// True when downloadFolder holds the file a result of this title is saved as.
bool VideoFileExists(const QString& downloadFolder, const QString& title);

} // namespace sonaris
