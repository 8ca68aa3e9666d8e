/*
 * Mixes an owner number into a key's hash, so equal keys of different owners probe different
 * slots.
 */
#include "catalogue/KeyTable.h"

namespace sonaris {

std::uint64_t MixOwner(std::uint64_t hash, std::uint32_t owner) {
    std::uint64_t z = hash ^ (std::uint64_t(owner) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace sonaris
