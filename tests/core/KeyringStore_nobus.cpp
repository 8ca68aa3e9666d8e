// Runs in its own program: the session bus address must be set before Qt or
// the keyring library first connects.
#include "core/SecretStore.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(KeyringSecretStore, NoSessionBusMeansNoKeyring) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonaris-test-bus");
    auto store = CreateKeyringSecretStore("SonarisTest");
    EXPECT_FALSE(store->Available());
    EXPECT_FALSE(store->Read("vk/me").has_value());
    EXPECT_FALSE(store->Write("vk/me", "secret"));
    EXPECT_FALSE(store->Remove("vk/me"));
    // The answer is remembered: asking again does not wait on the bus again.
    EXPECT_FALSE(store->Available());
}
