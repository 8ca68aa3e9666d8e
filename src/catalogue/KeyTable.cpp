#include "catalogue/KeyTable.h"

#include <cstring>

namespace sonaris {

std::uint64_t TKeyTable::HashOf(std::uint32_t owner, const TKeyBuffer& key) {
    // Spreads the owner over every bit before mixing it in (splitmix64's finaliser).
    std::uint64_t z = key.Hash ^ (std::uint64_t(owner) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int TKeyTable::Find(std::uint32_t owner, const TKeyBuffer& key) const {
    THeader header{};
    const std::uint64_t found = FSlots.Find(HashOf(owner, key), [&](std::uint64_t at) {
        std::memcpy(&header, FRecords.data() + at, sizeof header);
        return header.Owner == owner && header.Length == key.Text.size() &&
               std::memcmp(FRecords.data() + at + sizeof header, key.Text.data(), header.Length) == 0;
    });
    return found == THashSlots::kNone ? -1 : header.Value;
}

void TKeyTable::Add(std::uint32_t owner, const TKeyBuffer& key, int value) {
    const std::uint64_t at = FRecords.size();
    const THeader header{owner, value, std::uint32_t(key.Text.size())};
    FRecords.append(reinterpret_cast<const char*>(&header), sizeof header);
    FRecords += key.Text;
    FSlots.Insert(HashOf(owner, key), at);
}

} // namespace sonaris
