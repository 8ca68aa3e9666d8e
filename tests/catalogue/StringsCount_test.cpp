/*
 * Checks the spelling tallies: which variant MostFrequent reports as counts change, the order and
 * counts kept per variant, and TCountValueList's look-up by text.
 */
#include "catalogue/StringsCount.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

TEST(StringsCount, MostFrequentWithTheEarliestWinningTies) {
    TStringsCount tally;
    EXPECT_EQ(tally.MostFrequent(), QString());
    // Add reports whether the leader changed; the first spelling always makes a leader.
    EXPECT_TRUE(tally.Add("Кино"));
    EXPECT_FALSE(tally.Add("КИНО")) << "a tie keeps the first variant";
    EXPECT_EQ(tally.MostFrequent(), "Кино");
    EXPECT_TRUE(tally.Add("КИНО"));
    EXPECT_EQ(tally.MostFrequent(), "КИНО");
    // At 2 to 2 the earlier Кино leads again, so this Add also reports a change.
    EXPECT_TRUE(tally.Add("Кино")) << "back to a tie: the earlier variant leads again";
    EXPECT_EQ(tally.MostFrequent(), "Кино");
    EXPECT_FALSE(tally.Add("кино"));
    ASSERT_EQ(tally.Count(), 3);
    EXPECT_EQ(tally.Strings(0), "Кино");
    EXPECT_EQ(tally.Counts(0), 2);
    EXPECT_EQ(tally.Counts(1), 2);
    EXPECT_EQ(tally.Counts(2), 1);
    tally.Clear();
    EXPECT_EQ(tally.Count(), 0);
    EXPECT_EQ(tally.MostFrequent(), QString());
}

TEST(StringsCount, ManyVariantsKeepTheirCountsAndOrder) {
    TStringsCount tally;
    // Round 0 adds 0 to 19 once, round 1 adds the even numbers, round 2 the multiples of 3, so 0,
    // 6, 12 and 18 reach 3; the two extra 7s below bring 7 to 3 as well.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 20; ++i)
            if (round == 0 || i % (round + 1) == 0)
                tally.Add(QString::number(i));
    tally.Add("7");
    tally.Add("7");
    ASSERT_EQ(tally.Count(), 20);
    EXPECT_EQ(tally.Strings(19), "19");
    EXPECT_EQ(tally.Counts(0), 3);
    EXPECT_EQ(tally.Counts(7), 3);
    EXPECT_EQ(tally.Counts(6), 3);
    EXPECT_EQ(tally.Counts(1), 1);
    EXPECT_EQ(tally.MostFrequent(), "0") << "0, 6, 7, 12 and 18 tie; 0 came first";
    // Twelve now has 4, strictly more than the others, so it takes the lead.
    tally.Add("12");
    EXPECT_EQ(tally.MostFrequent(), "12");
}

TEST(StringsCount, CountValueListMovesOnlyOnAStrictlyHigherCount) {
    TCountValueList list;
    list.Add("4:01");
    list.Add("3:58");
    EXPECT_EQ(list.MostFrequent(), "4:01");
    list.Add("3:58");
    EXPECT_EQ(list.MostFrequent(), "3:58");
    list.Add("4:01");
    EXPECT_EQ(list.MostFrequent(), "4:01") << "ties go to the earliest";
    ASSERT_NE(list.Find("3:58"), nullptr);
    EXPECT_EQ(list.Find("3:58")->Count, 2);
    EXPECT_EQ(list.Find("3:59"), nullptr);
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
} // namespace sonaris
