#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sonaris::test {

// The grouping written the plain way: every look-up walks the lists in order
// and recomputes every key. The indexed track list must answer exactly as this.
class TPlainTally {
public:
    void Add(const QString& s);
    QString MostFrequent() const;
    const QString& First() const { return FStrings.front(); }
    const QStringList& Strings() const { return FStrings; }
    const std::vector<int>& Counts() const { return FCounts; }

private:
    mutable QString FCache;
    std::vector<int> FCounts;
    QStringList FStrings;
};

struct TPlainAuthor {
    TPlainTally Names;
    std::vector<std::unique_ptr<TPlainTally>> Titles;
};

struct TPlainTrack {
    int Id = 0;
    int Files = 0;
    TPlainAuthor* Author = nullptr;
    TPlainTally* Titles = nullptr;
    mutable QString ArtistText;
    mutable QString TitleText;

    QString Artist() const;
    QString Title() const;
    void Refresh();
};

class TLinearTracks {
public:
    int FindTrack(const QString& artist, const QString& title) const;
    // Returns the index of the track the entry joined.
    int AddEntry(const QString& artist, const QString& title);
    void Delete(int index);
    int Count() const { return int(FTracks.size()); }
    TPlainTrack& At(int index) { return *FTracks.at(index); }
    int AuthorCount() const { return int(FAuthors.size()); }
    const TPlainAuthor& Author(int index) const { return *FAuthors.at(index); }

private:
    int FindOrAddAuthor(const QString& name);
    int FindOrAddTitle(TPlainAuthor& author, const QString& title);

    std::vector<std::unique_ptr<TPlainAuthor>> FAuthors;
    std::vector<std::unique_ptr<TPlainTrack>> FTracks;
    int FNextTrackId = 0;
};

} // namespace sonaris::test
