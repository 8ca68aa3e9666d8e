#pragma once

#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace sonaris {

// Spreads owner over every bit of a key's hash (splitmix64's finaliser).
std::uint64_t MixOwner(std::uint64_t hash, std::uint32_t owner);

// Distinct (owner, key) pairs, each with the index and item given when it was
// added. Every pair is one record in a single buffer, its key bytes right
// after a small header, so checking a hash hit reads one place and the item
// is reached without a further look-up. Only grows.
template <class TItem> class TKeyTable {
public:
    struct TFound {
        int Index = -1; // -1: absent
        TItem* Item = nullptr;
    };

    TFound Find(std::uint32_t owner, const TKeyBuffer& key) const {
        THeader header{};
        const std::uint64_t found = FSlots.Find(MixOwner(key.Hash, owner), [&](std::uint64_t at) {
            std::memcpy(&header, FRecords.data() + at, sizeof header);
            return header.Owner == owner && header.Length == key.Text.size() &&
                   std::memcmp(FRecords.data() + at + sizeof header, key.Text.data(), header.Length) == 0;
        });
        return found == THashSlots::kNone ? TFound{} : TFound{header.Index, header.Item};
    }

    // Adds (owner, key), which must be absent.
    void Add(std::uint32_t owner, const TKeyBuffer& key, int index, TItem* item) {
        const std::uint64_t at = FRecords.size();
        const THeader header{item, owner, index, std::uint32_t(key.Text.size())};
        FRecords.append(reinterpret_cast<const char*>(&header), sizeof header);
        FRecords += key.Text;
        FSlots.Insert(MixOwner(key.Hash, owner), at);
    }

private:
    struct THeader {
        TItem* Item;
        std::uint32_t Owner;
        std::int32_t Index;
        std::uint32_t Length; // of the key bytes that follow
    };

    THashSlots FSlots; // value: where the record starts in FRecords
    std::string FRecords;
};

} // namespace sonaris
