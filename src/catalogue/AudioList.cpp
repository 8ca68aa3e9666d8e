#include "catalogue/AudioList.h"

namespace sonaris {

namespace {

// Spreads the artist's index over every bit of a title key's hash (splitmix64's finaliser).
std::uint64_t MixOwner(std::uint64_t hash, std::uint32_t owner) {
    std::uint64_t z = hash ^ (std::uint64_t(owner) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SlotOf(const void* entry) {
    return reinterpret_cast<std::uintptr_t>(entry);
}

// The entry listed under hash for which is(entry) holds, or null.
template <class T, class TIs> T* FindListed(const THashSlots& listed, std::uint64_t hash, const TIs& is) {
    const std::uint64_t slot =
        listed.Find(hash, [&](std::uint64_t s) { return is(*reinterpret_cast<const T*>(s)); });
    return slot == THashSlots::kNone ? nullptr : reinterpret_cast<T*>(slot);
}

void SetKey(TCatalogueEntryKey& entry, const TKeyBuffer& key, std::uint32_t owner, int index) {
    entry.Text.append(key.Text.data(), qsizetype(key.Text.size()));
    entry.Owner = owner;
    entry.Index = index;
}

} // namespace

TAudioList::TAudioList() = default;
TAudioList::~TAudioList() = default;

// An artist or title is created only when no other has its key, so the key of
// each first variant is unique and the index finds what a walk in order would.
// A spelling already counted for an artist had its key, which always leads to
// that artist, so the spellings index finds it without computing the key.
int TAudioList::FindOrAddAuthor(const QString& name, bool* namesChanged) {
    const std::uint64_t spelling = TStringsCount::HashOf(name);
    TAuthorInfo* author = FindListed<TAuthorInfo>(
        FAuthorBySpelling, spelling, [&](const TAuthorInfo& a) { return a.FNames.Contains(name, spelling); });
    bool isNew = false;
    if (!author) {
        MakeCatalogueKey(name, FKey);
        author = FindListed<TAuthorInfo>(FAuthorByKey, FKey.Hash,
                                         [&](const TAuthorInfo& a) { return a.FKey.Is(0, FKey.Text); });
        if (!author) {
            auto made = std::make_unique<TAuthorInfo>();
            SetKey(made->FKey, FKey, 0, int(FAuthors.size()));
            FAuthorByKey.Insert(FKey.Hash, SlotOf(made.get()));
            FAuthors.push_back(std::move(made));
            author = FAuthors.back().get();
            isNew = true;
        }
        FAuthorBySpelling.Insert(spelling, SlotOf(author));
    }
    const bool changed = author->FNames.Add(name, spelling) || isNew;
    if (namesChanged)
        *namesChanged = changed;
    return author->FKey.Index;
}

int TAudioList::FindOrAddTitle(TAuthorInfo& author, const QString& title, bool* titlesChanged) {
    using TTitle = TAuthorInfo::TTitle;
    const auto owner = std::uint32_t(author.FKey.Index);
    const std::uint64_t spellingHash = TStringsCount::HashOf(title);
    const std::uint64_t spelling = MixOwner(spellingHash, owner);
    TTitle* found = FindListed<TTitle>(FTitleBySpelling, spelling, [&](const TTitle& t) {
        return t.Key.Owner == owner && t.Tally.Contains(title, spellingHash);
    });
    bool isNew = false;
    if (!found) {
        MakeCatalogueKey(title, FKey);
        const std::uint64_t hash = MixOwner(FKey.Hash, owner);
        found = FindListed<TTitle>(FTitleByKey, hash,
                                   [&](const TTitle& t) { return t.Key.Is(owner, FKey.Text); });
        if (!found) {
            auto made = std::make_unique<TTitle>();
            SetKey(made->Key, FKey, owner, int(author.FTitles.size()));
            FTitleByKey.Insert(hash, SlotOf(made.get()));
            author.FTitles.push_back(std::move(made));
            found = author.FTitles.back().get();
            isNew = true;
        }
        FTitleBySpelling.Insert(spelling, SlotOf(found));
    }
    const bool changed = found->Tally.Add(title, spellingHash) || isNew;
    if (titlesChanged)
        *titlesChanged = changed;
    return found->Key.Index;
}

} // namespace sonaris
