#include <gtest/gtest.h>

#include <vector>

#include "key_repeat.h"

namespace {

using frontend::key_repeater;
using frontend::repeat_delay_ms;
using frontend::repeat_interval_ms;

constexpr int ok_key = 40, up_key = 82;  // physical key ids
constexpr int ok_code = 0x0A, up_code = 0x11;

TEST(KeyRepeat, HeldKeyRepeatsAfterTheDelayThenEveryInterval) {
    key_repeater k;
    EXPECT_EQ(k.next_due(), -1);
    ASSERT_TRUE(k.press(ok_key, ok_code, 1000));
    EXPECT_EQ(k.next_due(), 1000 + repeat_delay_ms);
    for (int i = 0; i < 3; ++i) {
        int64_t due = k.next_due();
        EXPECT_EQ(due, 1000 + repeat_delay_ms + i * repeat_interval_ms);
        EXPECT_EQ(k.fire(due), ok_code);
    }
    EXPECT_EQ(k.release(ok_key), ok_code);
    EXPECT_EQ(k.next_due(), -1);
    EXPECT_EQ(k.fire(5000), -1);
}

TEST(KeyRepeat, PressOfAHeldKeyIsNoNewPress) {
    key_repeater k;
    ASSERT_TRUE(k.press(ok_key, ok_code, 0));
    EXPECT_FALSE(k.press(ok_key, ok_code, 300));
    EXPECT_EQ(k.next_due(), repeat_delay_ms) << "a second press must not restart the delay";
}

TEST(KeyRepeat, NewestKeyRepeatsAndAnOlderOneDoesNotResume) {
    key_repeater k;
    ASSERT_TRUE(k.press(ok_key, ok_code, 0));
    ASSERT_TRUE(k.press(up_key, up_code, 100));
    EXPECT_EQ(k.next_due(), 100 + repeat_delay_ms);
    EXPECT_EQ(k.fire(k.next_due()), up_code);
    EXPECT_EQ(k.release(up_key), up_code);
    EXPECT_EQ(k.next_due(), -1);
    EXPECT_EQ(k.release(ok_key), ok_code);

    // Releasing the older key leaves the newer one repeating.
    ASSERT_TRUE(k.press(ok_key, ok_code, 0));
    ASSERT_TRUE(k.press(up_key, up_code, 100));
    EXPECT_EQ(k.release(ok_key), ok_code);
    EXPECT_EQ(k.next_due(), 100 + repeat_delay_ms);
    EXPECT_EQ(k.fire(k.next_due()), up_code);
}

TEST(KeyRepeat, ReleaseOfAKeyNotHeld) {
    key_repeater k;
    EXPECT_EQ(k.release(ok_key), -1);
    ASSERT_TRUE(k.press(ok_key, ok_code, 0));
    EXPECT_EQ(k.release(up_key), -1);
    EXPECT_EQ(k.next_due(), repeat_delay_ms);
    EXPECT_EQ(k.release(ok_key), ok_code);
    EXPECT_EQ(k.release(ok_key), -1) << "a key is released once";
}

TEST(KeyRepeat, ReleaseAllGivesEveryHeldKeyOnce) {
    key_repeater k;
    k.press(ok_key, ok_code, 0);
    k.press(up_key, up_code, 10);
    EXPECT_EQ(k.release_all(), (std::vector<int>{ok_code, up_code}));
    EXPECT_EQ(k.next_due(), -1);
    EXPECT_TRUE(k.release_all().empty());
    EXPECT_TRUE(k.press(ok_key, ok_code, 20)) << "released keys can be pressed again";
}

TEST(KeyRepeat, RepeatsMissedWhileHeldUpAreNotBunched) {
    key_repeater k;
    k.press(up_key, up_code, 0);
    EXPECT_EQ(k.fire(5000), up_code);
    EXPECT_EQ(k.next_due(), 5000 + repeat_interval_ms);
}

}  // namespace
