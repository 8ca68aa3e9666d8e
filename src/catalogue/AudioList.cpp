#include "catalogue/AudioList.h"

namespace sonaris {

TAudioList::TAudioList() = default;
TAudioList::~TAudioList() = default;

// An artist or title is created only when no other has its key, so the key of
// each first variant is unique and the index finds what a walk in order would.
int TAudioList::FindOrAddAuthor(const QString& name, bool* namesChanged) {
    MakeCatalogueKey(name, FKey);
    const int found = FAuthorByKey.Find(0, FKey);
    if (found >= 0) {
        const bool changed = FAuthors[found]->FNames.Add(name);
        if (namesChanged)
            *namesChanged = changed;
        return found;
    }
    auto author = std::make_unique<TAuthorInfo>();
    author->FNames.Add(name);
    const int index = int(FAuthors.size());
    author->FIndex = std::uint32_t(index);
    FAuthors.push_back(std::move(author));
    FAuthorByKey.Add(0, FKey, index);
    if (namesChanged)
        *namesChanged = true;
    return index;
}

int TAudioList::FindOrAddTitle(TAuthorInfo& author, const QString& title, bool* titlesChanged) {
    MakeCatalogueKey(title, FKey);
    const int found = FTitleByKey.Find(author.FIndex, FKey);
    if (found >= 0) {
        const bool changed = author.FTitles[found]->Add(title);
        if (titlesChanged)
            *titlesChanged = changed;
        return found;
    }
    auto titles = std::make_unique<TStringsCount>();
    titles->Add(title);
    const int index = int(author.FTitles.size());
    author.FTitles.push_back(std::move(titles));
    FTitleByKey.Add(author.FIndex, FKey, index);
    if (titlesChanged)
        *titlesChanged = true;
    return index;
}

} // namespace sonaris
