/*
 * Tallies the written variants of a name, and keeps a plain list of counted texts.
 * TStringsCount::Add finds the text through Find, bumps its count or appends it, then moves FBest
 * only when the variant just counted overtakes the leader. Find scans the inline array while it
 * holds at most eight variants and uses a THashSlots index of positions from the ninth on.
 */
#include "catalogue/StringsCount.h"

namespace sonaris {

std::uint64_t TStringsCount::HashOf(const QString& s) {
    return HashBytes(s.constData(), std::size_t(s.size()) * sizeof(QChar));
}

// Both paths expect hash to be HashOf(s): the index compares the full hash, while the scan
// compares only the low 32 bits kept in TVariant.
int TStringsCount::Find(const QString& s, std::uint64_t hash) const {
    if (FIndex) {
        const std::uint64_t found =
            FIndex->Find(hash, [&](std::uint64_t i) { return FVariants[qsizetype(i)].Text == s; });
        return found == THashSlots::kNone ? -1 : int(found);
    }
    for (int i = 0; i < int(FVariants.size()); ++i)
        if (FVariants[i].Hash == std::uint32_t(hash) && FVariants[i].Text == s)
            return i;
    return -1;
}

bool TStringsCount::Add(const QString& s) {
    return Add(s, HashOf(s));
}

bool TStringsCount::Add(const QString& s, std::uint64_t hash) {
    // Most names have a handful of spellings: a scan beats hashing until the
    // tally grows past that.
    constexpr int kScanLimit = 8;
    int index = Find(s, hash);
    if (index >= 0) {
        ++FVariants[index].Count;
    } else {
        index = int(FVariants.size());
        FVariants.push_back({s, 1, std::uint32_t(hash)});
        // The ninth variant builds the index; the earlier variants are hashed again from their
        // text, since each keeps only 32 bits of its hash.
        if (FVariants.size() > kScanLimit) {
            if (!FIndex) {
                FIndex = std::make_unique<THashSlots>();
                for (int i = 0; i < index; ++i)
                    FIndex->Insert(HashOf(FVariants[i].Text), std::uint64_t(i));
            }
            FIndex->Insert(hash, std::uint64_t(index));
        }
    }
    // Counts only grow, so the leader changes only to the variant just counted.
    const int count = FVariants[index].Count;
    // Ties go to the lower position: if variant 0 reaches the count of 3 held by leader 2, variant
    // 0 leads.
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
    FIndex.reset();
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
