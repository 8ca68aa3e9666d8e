#pragma once

#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"
#include "catalogue/StringsCount.h"

#include <QString>
#include <QVarLengthArray>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sonaris {

// What an artist or a title of the catalogue is listed under: the
// CatalogueKey of its first variant (as code page bytes), the artist it
// belongs to (0 for an artist) and its index. Kept in front of the tally it
// leads to, so checking a look-up and counting read neighbouring memory.
struct TCatalogueEntryKey {
    QVarLengthArray<char, 40> Text;
    std::uint32_t Owner = 0;
    int Index = 0;

    bool Is(std::uint32_t owner, std::string_view key) const {
        return Owner == owner && std::string_view(Text.constData(), std::size_t(Text.size())) == key;
    }
};

// One artist of the catalogue: the variants of the name and one tally per
// distinct title, in order of creation.
class TAuthorInfo {
public:
    TStringsCount& Names() { return FNames; }
    const TStringsCount& Names() const { return FNames; }
    int TitleCount() const { return int(FTitles.size()); }
    TStringsCount& Title(int index) { return FTitles.at(index)->Tally; }
    const TStringsCount& Title(int index) const { return FTitles.at(index)->Tally; }

private:
    friend class TAudioList;
    struct TTitle {
        TCatalogueEntryKey Key;
        TStringsCount Tally;
    };
    TCatalogueEntryKey FKey;
    TStringsCount FNames;
    std::vector<std::unique_ptr<TTitle>> FTitles;
};

// The catalogue of name variants: every artist and title seen this run. It only
// grows; variants of earlier searches keep counting.
//
// An artist (and a title of an artist) is found by the CatalogueKey of its
// first variant, which never changes, so both look-ups are hash look-ups with
// the results of a walk over the list in order of creation.
class TAudioList {
public:
    TAudioList();
    ~TAudioList();
    TAudioList(const TAudioList&) = delete;
    TAudioList& operator=(const TAudioList&) = delete;

    // Counts name for the first artist whose first variant has the same
    // CatalogueKey, or appends a new artist. Returns the artist's index.
    // *namesChanged (when given) is set when that artist's most frequent
    // name may have changed.
    int FindOrAddAuthor(const QString& name, bool* namesChanged = nullptr);
    // The same for a title of author, an artist of this catalogue. Returns the
    // index into its titles.
    int FindOrAddTitle(TAuthorInfo& author, const QString& title, bool* titlesChanged = nullptr);

    int AuthorCount() const { return int(FAuthors.size()); }
    TAuthorInfo& Author(int index) { return *FAuthors.at(index); }
    const TAuthorInfo& Author(int index) const { return *FAuthors.at(index); }

private:
    std::vector<std::unique_ptr<TAuthorInfo>> FAuthors;
    THashSlots FAuthorByKey; // CatalogueKey -> the artist (its address)
    THashSlots FTitleByKey;  // artist index and CatalogueKey -> the title (its address)
    // Every spelling counted so far -> its artist, and artist index and
    // spelling -> its title: a spelling seen before needs no key.
    THashSlots FAuthorBySpelling;
    THashSlots FTitleBySpelling;
    TKeyBuffer FKey; // the key being looked up
};

} // namespace sonaris
