#include "catalogue/KeyTable.h"

namespace sonaris {

std::uint64_t TKeyTable::HashOf(std::uint32_t owner, const TKeyBuffer& key) {
    // Spreads the owner over every bit before mixing it in (splitmix64's finaliser).
    std::uint64_t z = key.Hash ^ (std::uint64_t(owner) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string_view TKeyTable::KeyOf(std::size_t record) const {
    const std::size_t start = record == 0 ? 0 : FRecords[record - 1].End;
    return std::string_view(FBytes).substr(start, FRecords[record].End - start);
}

int TKeyTable::Find(std::uint32_t owner, const TKeyBuffer& key) const {
    const std::uint64_t found = FSlots.Find(HashOf(owner, key), [&](std::uint64_t record) {
        return FRecords[record].Owner == owner && KeyOf(record) == key.Text;
    });
    return found == THashSlots::kNone ? -1 : FRecords[found].Value;
}

void TKeyTable::Add(std::uint32_t owner, const TKeyBuffer& key, int value) {
    FBytes += key.Text;
    FRecords.push_back({FBytes.size(), owner, value});
    FSlots.Insert(HashOf(owner, key), FRecords.size() - 1);
}

} // namespace sonaris
