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

// The entry listed under hash whose key keyOf finds to be (owner, key), or null.
template <class T, class TKeyOf>
T* FindListed(const THashSlots& listed, std::uint64_t hash, std::uint32_t owner, const std::string& key,
              const TKeyOf& keyOf) {
    const std::uint64_t slot = listed.Find(
        hash, [&](std::uint64_t s) { return keyOf(*reinterpret_cast<const T*>(s)).Is(owner, key); });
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
std::pair<int, TAuthorInfo*> TAudioList::CountAuthor(const QString& name, bool* namesChanged) {
    MakeCatalogueKey(name, FKey);
    TAuthorInfo* found = FindListed<TAuthorInfo>(
        FAuthorByKey, FKey.Hash, 0, FKey.Text, [](const TAuthorInfo& a) -> const auto& { return a.FKey; });
    if (found) {
        const bool changed = found->FNames.Add(name);
        if (namesChanged)
            *namesChanged = changed;
        return {found->FKey.Index, found};
    }
    auto author = std::make_unique<TAuthorInfo>();
    author->FNames.Add(name);
    const int index = int(FAuthors.size());
    SetKey(author->FKey, FKey, 0, index);
    FAuthorByKey.Insert(FKey.Hash, SlotOf(author.get()));
    FAuthors.push_back(std::move(author));
    if (namesChanged)
        *namesChanged = true;
    return {index, FAuthors.back().get()};
}

std::pair<int, TStringsCount*> TAudioList::CountTitle(TAuthorInfo& author, const QString& title,
                                                      bool* titlesChanged) {
    MakeCatalogueKey(title, FKey);
    const auto owner = std::uint32_t(author.FKey.Index);
    const std::uint64_t hash = MixOwner(FKey.Hash, owner);
    using TTitle = TAuthorInfo::TTitle;
    TTitle* found = FindListed<TTitle>(
        FTitleByKey, hash, owner, FKey.Text, [](const TTitle& t) -> const auto& { return t.Key; });
    if (found) {
        const bool changed = found->Tally.Add(title);
        if (titlesChanged)
            *titlesChanged = changed;
        return {found->Key.Index, &found->Tally};
    }
    auto added = std::make_unique<TTitle>();
    added->Tally.Add(title);
    const int index = int(author.FTitles.size());
    SetKey(added->Key, FKey, owner, index);
    FTitleByKey.Insert(hash, SlotOf(added.get()));
    author.FTitles.push_back(std::move(added));
    if (titlesChanged)
        *titlesChanged = true;
    return {index, &author.FTitles.back()->Tally};
}

int TAudioList::FindOrAddAuthor(const QString& name, bool* namesChanged) {
    return CountAuthor(name, namesChanged).first;
}

TAuthorInfo& TAudioList::FindOrAddAuthorInfo(const QString& name, bool* namesChanged) {
    return *CountAuthor(name, namesChanged).second;
}

int TAudioList::FindOrAddTitle(TAuthorInfo& author, const QString& title, bool* titlesChanged) {
    return CountTitle(author, title, titlesChanged).first;
}

TStringsCount& TAudioList::FindOrAddTitleTally(TAuthorInfo& author, const QString& title,
                                               bool* titlesChanged) {
    return *CountTitle(author, title, titlesChanged).second;
}

} // namespace sonaris
