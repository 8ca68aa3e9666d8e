#pragma once

#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonaris {

// Distinct (owner, key) pairs, each with a number given when it was added;
// the keys' bytes lie one after another in a single buffer. Only grows.
class TKeyTable {
public:
    // The number of (owner, key), or -1 when absent.
    int Find(std::uint32_t owner, const TKeyBuffer& key) const;
    // Adds (owner, key), which must be absent, with value.
    void Add(std::uint32_t owner, const TKeyBuffer& key, int value);

private:
    struct TRecord {
        std::size_t End; // of the key's bytes in FBytes; it starts where the previous one ends
        std::uint32_t Owner;
        int Value;
    };

    static std::uint64_t HashOf(std::uint32_t owner, const TKeyBuffer& key);
    std::string_view KeyOf(std::size_t record) const;

    THashSlots FSlots; // value: position in FRecords
    std::vector<TRecord> FRecords;
    std::string FBytes;
};

} // namespace sonaris
