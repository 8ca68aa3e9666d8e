#pragma once

#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"

#include <cstdint>
#include <string>

namespace sonaris {

// Distinct (owner, key) pairs, each with a number given when it was added.
// Every pair is one record in a single buffer, its key bytes right after a
// small header, so checking a hash hit reads one place. Only grows.
class TKeyTable {
public:
    // The number of (owner, key), or -1 when absent.
    int Find(std::uint32_t owner, const TKeyBuffer& key) const;
    // Adds (owner, key), which must be absent, with value.
    void Add(std::uint32_t owner, const TKeyBuffer& key, int value);

private:
    struct THeader {
        std::uint32_t Owner;
        std::int32_t Value;
        std::uint32_t Length; // of the key bytes that follow
    };

    static std::uint64_t HashOf(std::uint32_t owner, const TKeyBuffer& key);

    THashSlots FSlots; // value: where the record starts in FRecords
    std::string FRecords;
};

} // namespace sonaris
