#pragma once

#include "catalogue/HashSlots.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonaris {

// A tally of the written variants of one name: every distinct text (compared
// exactly, letter case included) with the number of times it was seen, in
// order of first appearance. The first variant ever added stays first.
class TStringsCount {
public:
    // Counts s once more. Returns true when MostFrequent may have changed, so
    // an owner that shows the variant knows when to look again.
    bool Add(const QString& s);
    // The same with hash = HashOf(s), computed once by a caller that also
    // looks s up elsewhere.
    bool Add(const QString& s, std::uint64_t hash);
    // True when s is one of the variants (hash = HashOf(s)).
    bool Contains(const QString& s, std::uint64_t hash) const { return Find(s, hash) >= 0; }
    // The hash a variant is filed under.
    static std::uint64_t HashOf(const QString& s);
    // The variant with the highest count; the earliest among equal counts.
    // Empty for an empty tally.
    QString MostFrequent() const;
    void Clear();

    int Count() const { return int(FVariants.size()); }
    const QString& Strings(int index) const { return FVariants.at(index).Text; }
    int Counts(int index) const { return FVariants.at(index).Count; }

private:
    // Text and count side by side, with part of the text's hash, which
    // settles most mismatches without reading the text.
    struct TVariant {
        QString Text;
        int Count;
        std::uint32_t Hash;
    };

    int Find(const QString& s, std::uint64_t hash) const;

    // Most tallies hold a few spellings: those live in the tally itself.
    QVarLengthArray<TVariant, 3> FVariants;
    // Text -> position in FVariants, once there are many.
    std::unique_ptr<THashSlots> FIndex;
    int FBest = -1; // position of the most frequent variant
};

// One counted text of a TCountValueList.
struct TCountValue {
    QString Text;
    int Count = 0;
};

// A small tally kept in order of first appearance (the durations of the files
// with the chosen bitrate).
class TCountValueList {
public:
    // Counts s once more (an exact match), or appends it with count 1.
    void Add(const QString& s);
    // The item whose text equals s exactly, or null.
    TCountValue* Find(const QString& s);
    // The text with the strictly highest count, ties going to the earliest.
    // Only called on a non-empty list.
    QString MostFrequent() const;

    int Count() const { return int(FItems.size()); }
    const TCountValue& At(int index) const { return FItems.at(index); }

private:
    std::vector<TCountValue> FItems;
};

} // namespace sonaris
