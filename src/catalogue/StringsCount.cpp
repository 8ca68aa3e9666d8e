#include "catalogue/StringsCount.h"

namespace sonaris {

bool TStringsCount::Add(const QString& s) {
    // Most names have a handful of spellings: a scan beats hashing until the
    // tally grows past that.
    constexpr int kScanLimit = 8;
    int index = -1;
    const auto hash = std::uint32_t(qHash(s));
    if (FIndex.isEmpty()) {
        for (int i = 0; i < int(FVariants.size()) && index < 0; ++i)
            if (FVariants[i].Hash == hash && FVariants[i].Text == s)
                index = i;
    } else {
        index = FIndex.value(s, -1);
    }
    if (index >= 0) {
        ++FVariants[index].Count;
    } else {
        index = int(FVariants.size());
        FVariants.push_back({s, 1, hash});
        if (FVariants.size() > kScanLimit) {
            if (FIndex.isEmpty())
                for (int i = 0; i < index; ++i)
                    FIndex.insert(FVariants[i].Text, i);
            FIndex.insert(s, index);
        }
    }
    // Counts only grow, so the leader changes only to the variant just counted.
    const int count = FVariants[index].Count;
    if (FBest < 0 || count > FVariants[FBest].Count || (count == FVariants[FBest].Count && index < FBest)) {
        const bool changed = FBest != index;
        FBest = index;
        return changed;
    }
    return false;
}

QString TStringsCount::MostFrequent() const {
    return FBest < 0 ? QString() : FVariants[FBest].Text;
}

void TStringsCount::Clear() {
    FVariants.clear();
    FIndex.clear();
    FBest = -1;
}

void TCountValueList::Add(const QString& s) {
    if (TCountValue* item = Find(s))
        ++item->Count;
    else
        FItems.push_back({s, 1});
}

TCountValue* TCountValueList::Find(const QString& s) {
    for (TCountValue& item : FItems)
        if (item.Text == s)
            return &item;
    return nullptr;
}

QString TCountValueList::MostFrequent() const {
    const TCountValue* best = &FItems.front();
    for (const TCountValue& item : FItems)
        if (item.Count > best->Count)
            best = &item;
    return best->Text;
}

} // namespace sonaris
