/*
 * Checks that a second TSingleInstance on the same data folder fails to acquire and fires the
 * first instance's OnActivate. An instance on a different folder acquires on its own.
 */
#include "support/TestSeams.h"
#include "ui/main/SingleInstance.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

TEST(SingleInstance, ASecondStartOnTheSameDataFolderHandsOverAndStops) {
    QTemporaryDir dir, other;
    TSingleInstance first(dir.path());
    int activations = 0;
    first.OnActivate = [&activations] { ++activations; };
    ASSERT_TRUE(first.Acquire());

    TSingleInstance second(dir.path());
    EXPECT_FALSE(second.Acquire());
    // The activation arrives asynchronously, so the test waits for it instead of checking right
    // away.
    EXPECT_TRUE(test::WaitFor([&] { return activations == 1; }));

    TSingleInstance elsewhere(other.path()); // another data folder runs on its own
    EXPECT_TRUE(elsewhere.Acquire());
}

} // namespace
} // namespace sonaris
