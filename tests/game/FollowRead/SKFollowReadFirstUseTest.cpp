#include <gtest/gtest.h>

#include "Classes/FollowRead/SKFollowRead.h"
#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "tests/game/support/FollowReadFixture.h"

namespace {

class FollowReadFirstUse : public winter::test::FollowReadFixture {
  protected:
    void SetUp() override {
        FollowReadFixture::SetUp();
        harness.setAssetRoot(WINTER_ASSET_DIR);
    }
};

// Runs in a process of its own: the recording manager is process-wide and never released.
TEST_F(FollowReadFirstUse, TheFirstScreenAfterLaunchWithTheRabbitSpeaksInTheHighVoice) {
    ASSERT_EQ(SKRecordManagerAndroid::shareRecordManager(), nullptr);
    harness.runScene(SKFollowRead::scene(false));
    harness.advanceFrames(1);
    ASSERT_NE(SKRecordManagerAndroid::shareRecordManager(), nullptr);
    EXPECT_TRUE(SKRecordManagerAndroid::shareRecordManager()->isNeedChange());
    finishPlaying();
    EXPECT_EQ(harness.logs().count("needChange:1"), 2u);  // the opening and page 1
    EXPECT_EQ(harness.logs().count("needChange:0"), 0u);
}

}  // namespace
