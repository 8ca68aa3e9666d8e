#include "catalogue/AudioList.h"

namespace sonaris {

TAudioList::TAudioList() = default;
TAudioList::~TAudioList() = default;

// An artist or title is created only when no other has its key, so the key of
// each first variant is unique and the index finds what a walk in order would.
std::pair<int, TAuthorInfo*> TAudioList::CountAuthor(const QString& name, bool* namesChanged) {
    MakeCatalogueKey(name, FKey);
    const auto found = FAuthorByKey.Find(0, FKey);
    if (found.Item) {
        const bool changed = found.Item->FNames.Add(name);
        if (namesChanged)
            *namesChanged = changed;
        return {found.Index, found.Item};
    }
    auto author = std::make_unique<TAuthorInfo>();
    author->FNames.Add(name);
    const int index = int(FAuthors.size());
    author->FIndex = std::uint32_t(index);
    TAuthorInfo* added = author.get();
    FAuthorByKey.Add(0, FKey, index, added);
    FAuthors.push_back(std::move(author));
    if (namesChanged)
        *namesChanged = true;
    return {index, added};
}

std::pair<int, TStringsCount*> TAudioList::CountTitle(TAuthorInfo& author, const QString& title,
                                                      bool* titlesChanged) {
    MakeCatalogueKey(title, FKey);
    const auto found = FTitleByKey.Find(author.FIndex, FKey);
    if (found.Item) {
        const bool changed = found.Item->Add(title);
        if (titlesChanged)
            *titlesChanged = changed;
        return {found.Index, found.Item};
    }
    auto titles = std::make_unique<TStringsCount>();
    titles->Add(title);
    const int index = int(author.FTitles.size());
    TStringsCount* added = titles.get();
    FTitleByKey.Add(author.FIndex, FKey, index, added);
    author.FTitles.push_back(std::move(titles));
    if (titlesChanged)
        *titlesChanged = true;
    return {index, added};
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
