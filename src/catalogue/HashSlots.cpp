#include "catalogue/HashSlots.h"

#include <QHashFunctions>
#include <QtGlobal>
#include <bit>
#include <cstring>
#include <utility>

namespace sonaris {

std::uint64_t HashBytes(const void* data, std::size_t size) {
    // Keys and names are short: eight bytes at a time, multiplied in, then
    // splitmix64's finaliser.
    static const std::uint64_t seed = QHashSeed::globalSeed();
    auto mix = [](std::uint64_t h, std::uint64_t word) {
        return std::rotl((h ^ word) * 0xBF58476D1CE4E5B9ULL, 29);
    };
    std::uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ULL);
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t left = size;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
    }
    if (left > 0) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < left; ++k)
            word |= std::uint64_t(p[k]) << (8 * k);
        h = mix(h, word);
    }
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

void THashSlots::Insert(std::uint64_t hash, std::uint64_t value) {
    Q_ASSERT_X(value != kNone, "THashSlots::Insert", "kNone marks an empty slot");
    // At most three quarters full, so probes stay short.
    if ((FCount + 1) * 4 > FSlots.size() * 3)
        Grow();
    std::size_t i = hash & FMask;
    while (FSlots[i].Value != kNone)
        i = (i + 1) & FMask;
    FSlots[i] = {hash, value};
    ++FCount;
}

std::size_t THashSlots::SlotOf(std::uint64_t hash, std::uint64_t value) const {
    Q_ASSERT_X(!FSlots.empty(), "THashSlots", "value not stored");
    std::size_t i = hash & FMask;
    while (FSlots[i].Value != value || FSlots[i].Hash != hash) {
        // A run ends at an empty slot: past it the value is not stored under hash.
        Q_ASSERT_X(FSlots[i].Value != kNone, "THashSlots", "value not stored");
        i = (i + 1) & FMask;
    }
    return i;
}

void THashSlots::Erase(std::uint64_t hash, std::uint64_t value) {
    // Backward shift: later slots of the run move up unless that would put
    // them before their home slot, so no probe ever meets a hole.
    std::size_t hole = SlotOf(hash, value);
    for (std::size_t j = (hole + 1) & FMask; FSlots[j].Value != kNone; j = (j + 1) & FMask) {
        const std::size_t home = FSlots[j].Hash & FMask;
        // Distance from home to j versus from home to the hole, both cyclic.
        if (((j - home) & FMask) >= ((j - hole) & FMask)) {
            FSlots[hole] = FSlots[j];
            hole = j;
        }
    }
    FSlots[hole] = TSlot{};
    --FCount;
}

void THashSlots::Replace(std::uint64_t hash, std::uint64_t from, std::uint64_t to) {
    FSlots[SlotOf(hash, from)].Value = to;
}

void THashSlots::Grow() {
    const std::size_t size = FSlots.empty() ? 16 : FSlots.size() * 2;
    const std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
    FMask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Value == kNone)
            continue;
        std::size_t i = slot.Hash & FMask;
        while (FSlots[i].Value != kNone)
            i = (i + 1) & FMask;
        FSlots[i] = slot;
    }
}

} // namespace sonaris
