#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonaris {

// A 64-bit hash of bytes for these tables, seeded per run as Qt's own hashes
// are, with every byte reaching the low bits the tables index by.
std::uint64_t HashBytes(const void* data, std::size_t size);

// An open-addressing hash table of 64-bit values, 16 bytes a slot: each slot
// keeps the full 64-bit hash of its value's key, so a probe compares hashes
// and asks the caller about the key itself only on a hash hit. The keys live
// with their owners; the table never sees them.
class THashSlots {
public:
    static constexpr std::uint64_t kNone = ~std::uint64_t(0);

    // The first value stored under hash for which same(value) holds, or kNone.
    template <class TSame> std::uint64_t Find(std::uint64_t hash, const TSame& same) const {
        if (FSlots.empty())
            return kNone;
        for (std::size_t i = hash & FMask;; i = (i + 1) & FMask) {
            const TSlot& slot = FSlots[i];
            if (slot.Value == kNone)
                return kNone;
            if (slot.Hash == hash && same(slot.Value))
                return slot.Value;
        }
    }

    // value must not be kNone, nor stored already.
    void Insert(std::uint64_t hash, std::uint64_t value);
    // Removes value, stored under hash (asserted).
    void Erase(std::uint64_t hash, std::uint64_t value);
    // Puts to in the place of from, stored under hash (asserted).
    void Replace(std::uint64_t hash, std::uint64_t from, std::uint64_t to);
    std::size_t Count() const { return FCount; }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        std::uint64_t Value = kNone;
    };

    std::size_t SlotOf(std::uint64_t hash, std::uint64_t value) const;
    void Grow();

    std::vector<TSlot> FSlots;
    std::size_t FMask = 0;
    std::size_t FCount = 0;
};

} // namespace sonaris
