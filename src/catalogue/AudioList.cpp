#include "catalogue/AudioList.h"

#include "catalogue/CatalogueKeys.h"

namespace sonaris {

size_t qHash(const TAudioList::TTitleKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.Author, key.Key);
}

TAudioList::TAudioList() = default;
TAudioList::~TAudioList() = default;

// An artist or title is created only when no other has its key, so the key of
// each first variant is unique and the hash finds what a walk in order would.
int TAudioList::FindOrAddAuthor(const QString& name, bool* namesChanged) {
    QString key = CatalogueKey(name);
    const auto found = FAuthorByKey.constFind(key);
    if (found != FAuthorByKey.cend()) {
        const bool changed = FAuthors[*found]->FNames.Add(name);
        if (namesChanged)
            *namesChanged = changed;
        return *found;
    }
    auto author = std::make_unique<TAuthorInfo>();
    author->FNames.Add(name);
    const int index = int(FAuthors.size());
    FAuthors.push_back(std::move(author));
    FAuthorByKey.insert(std::move(key), index);
    if (namesChanged)
        *namesChanged = true;
    return index;
}

int TAudioList::FindOrAddTitle(TAuthorInfo& author, const QString& title, bool* titlesChanged) {
    TTitleKey key{&author, CatalogueKey(title)};
    const auto found = FTitleByKey.constFind(key);
    if (found != FTitleByKey.cend()) {
        const bool changed = author.FTitles[*found]->Add(title);
        if (titlesChanged)
            *titlesChanged = changed;
        return *found;
    }
    auto titles = std::make_unique<TStringsCount>();
    titles->Add(title);
    const int index = int(author.FTitles.size());
    author.FTitles.push_back(std::move(titles));
    FTitleByKey.insert(std::move(key), index);
    if (titlesChanged)
        *titlesChanged = true;
    return index;
}

} // namespace sonaris
