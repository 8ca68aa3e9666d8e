#include "catalogue/HashSlots.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace sonaris {
namespace {

using TModel = std::unordered_multimap<std::uint64_t, std::uint64_t>;

std::uint64_t FindValue(const THashSlots& slots, std::uint64_t hash, std::uint64_t value) {
    return slots.Find(hash, [value](std::uint64_t v) { return v == value; });
}

// Every stored value is found under its hash, values under a hash are found
// only there, and "any value" under a hash is one of those stored.
void ExpectSameAs(const THashSlots& slots, const TModel& model, const std::vector<std::uint64_t>& hashes,
                  std::uint64_t nextValue) {
    ASSERT_EQ(slots.Count(), model.size());
    for (const auto& [hash, value] : model) {
        ASSERT_EQ(FindValue(slots, hash, value), value) << "hash " << hash;
        ASSERT_EQ(FindValue(slots, hash + 1, value), THashSlots::kNone);
    }
    for (const std::uint64_t hash : hashes) {
        const std::uint64_t any = slots.Find(hash, [](std::uint64_t) { return true; });
        const auto [from, to] = model.equal_range(hash);
        if (from == to) {
            ASSERT_EQ(any, THashSlots::kNone) << "hash " << hash;
            continue;
        }
        bool stored = false;
        for (auto it = from; it != to; ++it)
            stored = stored || it->second == any;
        ASSERT_TRUE(stored) << "hash " << hash;
        ASSERT_EQ(FindValue(slots, hash, nextValue), THashSlots::kNone);
    }
}

// Most hashes have their home in the last slots of the table at every size,
// so runs wrap around to the first slots and deletions shift entries back
// across the end; several values share a hash as in a multimap.
TEST(HashSlots, MatchesAMultimapThroughInsertionsAndDeletionsAcrossTheWrapAround) {
    std::mt19937_64 random(12345);
    std::vector<std::uint64_t> hashes;
    for (std::uint64_t k = 0; k < 12; ++k)
        hashes.push_back(~std::uint64_t(0) - k); // homes at the end of any table
    for (int k = 0; k < 12; ++k)
        hashes.push_back(random());
    THashSlots slots;
    TModel model;
    std::uint64_t nextValue = 1;
    // Grows to about 300 values, shrinks to a few, grows again: every table
    // size on the way is passed both ways.
    for (int step = 0; step < 6000; ++step) {
        const std::size_t target = (step / 1000) % 2 == 0 ? 300 : 4;
        const bool insert = model.empty() || (model.size() < target ? random() % 4 != 0 : random() % 4 == 0);
        if (insert) {
            const std::uint64_t hash = hashes[random() % hashes.size()];
            slots.Insert(hash, nextValue);
            model.emplace(hash, nextValue);
            ++nextValue;
        } else {
            auto it = model.begin();
            std::advance(it, std::ptrdiff_t(random() % model.size()));
            if (random() % 5 == 0) { // a value replaced in place instead of erased
                slots.Replace(it->first, it->second, nextValue);
                it->second = nextValue++;
            } else {
                slots.Erase(it->first, it->second);
                model.erase(it);
            }
        }
        ExpectSameAs(slots, model, hashes, nextValue);
        if (HasFatalFailure())
            FAIL() << "after step " << step;
    }
}

TEST(HashSlots, ErasingAValueNotStoredIsAnAssertion) {
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "assertions are compiled out";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    THashSlots empty;
    EXPECT_DEATH(empty.Erase(7, 1), "value not stored");
    THashSlots slots;
    slots.Insert(~std::uint64_t(0), 1); // home in the last slot
    slots.Insert(~std::uint64_t(0), 2); // wraps to the first
    EXPECT_DEATH(slots.Erase(~std::uint64_t(0), 3), "value not stored");
    EXPECT_DEATH(slots.Replace(~std::uint64_t(0) - 1, 2, 4), "value not stored");
    EXPECT_DEATH(slots.Insert(5, THashSlots::kNone), "empty slot");
    slots.Erase(~std::uint64_t(0), 1);
    EXPECT_EQ(FindValue(slots, ~std::uint64_t(0), 2), 2u);
#endif
}

} // namespace
} // namespace sonaris
