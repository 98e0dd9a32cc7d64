#include <gtest/gtest.h>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"

namespace {

// Runs in a process of its own: the manager is process-wide and never released.
TEST(SKRecordManagerFirstUseTest, NoneBeforeTheFirstScreenAndTheFirstRabbitGetsTheHighVoice) {
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager(), nullptr);
    SKRecordManagerAndroid* manager = SKRecordManagerAndroid::shareRecordManager(false);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isNeedChange());
    EXPECT_EQ(SKRecordManagerAndroid::shareRecordManager(), manager);
}

}  // namespace
