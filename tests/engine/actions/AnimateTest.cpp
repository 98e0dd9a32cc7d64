/*
 * Runs frame animations on a sprite and checks which frame is on show after each step of the
 * stage. The fixture turns the sprite's current frame into a small number, and a recorded run of
 * these numbers is compared with an expected list built from a frame order and a hold time. A
 * tenth of a second lasts six frames here, so three frames at 0.1 s end on frame 18. Tests that
 * need an exact end also count running actions or note the frame a following callback ran on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Values.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/engine/actions/ActionTestFixture.h"

namespace engine::testing {
namespace {

// A sprite on the stage and three frames of one sheet, plus the frame the sprite starts with.
class AnimateTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        m_sheet = Texture::create("sheet.png", 64, 16);
        // The fourth frame, at x = 48, is the one the sprite starts with, so a restored original
        // can't be mistaken for frames 1 to 3.
        for (int i = 0; i < 4; ++i) {
            m_frames.emplace_back(SpriteFrame::create(m_sheet.get(), Rect(16.0f * i, 0, 16, 16)));
        }
        m_sprite = Sprite::createWithSpriteFrame(original());
        scene()->addChild(m_sprite);
    }

    SpriteFrame* original() const { return m_frames[3].get(); }
    // Numbers start at 1, so 0 would index before the vector; 4 would give the original.
    SpriteFrame* frameNo(int number) const { return m_frames[number - 1].get(); }
    Sprite* sprite() const { return m_sprite; }
    std::vector<SpriteFrame*> frames123() const { return {frameNo(1), frameNo(2), frameNo(3)}; }

    // The number (1 to 3, 0 for the original, -1 for anything else) of the frame shown.
    int shown() const {
        for (int number = 1; number <= 3; ++number) {
            if (m_sprite->isFrameDisplayed(frameNo(number))) {
                return number;
            }
        }
        return m_sprite->isFrameDisplayed(original()) ? 0 : -1;
    }
    // The frame shown now and after each of the next `count - 1` frames.
    std::vector<int> record(int count) const {
        // The first sample is taken before any frame runs, so a list of 18 covers frames 0 to 17.
        std::vector<int> seen{shown()};
        for (int i = 1; i < count; ++i) {
            runFrames(1);
            seen.push_back(shown());
        }
        return seen;
    }
    // Repeats each number in turn: slots({2, 1}, 3) gives 2, 2, 2, 1, 1, 1.
    static std::vector<int> slots(std::initializer_list<int> numbers, int framesEach) {
        std::vector<int> expected;
        for (int number : numbers) {
            expected.insert(expected.end(), static_cast<std::size_t>(framesEach), number);
        }
        return expected;
    }

  private:
    RefPtr<Texture> m_sheet;
    std::vector<RefPtr<SpriteFrame>> m_frames;
    // A raw pointer that dangles once the sprite is freed, so shown() must not be called after
    // that.
    Sprite* m_sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLastOne) {
    sprite()->runAction(Animate::create(Animation::create(frames123(), 0.1f)));
    EXPECT_EQ(record(18), slots({1, 2, 3}, 6));
    EXPECT_EQ(sprite()->numberOfRunningActions(), 1u);
    // The recording ran 17 frames; this is the 18th, which completes 0.3 s and detaches the
    // action.
    runFrames(1);
    EXPECT_EQ(sprite()->numberOfRunningActions(), 0u);
    runFrames(30);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* animation = Animation::create(frames123(), 0.1f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    animation->setRestoreOriginalFrame(true);
    sprite()->runAction(Animate::create(animation));
    runFrames(17);
    EXPECT_EQ(shown(), 3);
    // Restoring happens on the frame that ends the animation, so frame 17 still shows the last
    // picture.
    runFrames(1);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, ForeverLoopsThroughTheFrames) {
    sprite()->runAction(RepeatForever::create(Animate::create(Animation::create(frames123(), 0.1f))));
    EXPECT_EQ(record(36), slots({1, 2, 3, 1, 2, 3}, 6));
}

TEST_F(AnimateTest, ReversedPlaysBackwardsAndStopsOnTheFirstFrame) {
    Animate* forward = Animate::create(Animation::create(frames123(), 0.1f));
    sprite()->runAction(forward->reverse());
    EXPECT_EQ(record(18), slots({3, 2, 1}, 6));
    // Runs well past the end, to show that the final picture stays.
    runFrames(10);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, FollowedByAPauseHoldsTheLastFrameBeforeRestarting) {
    sprite()->runAction(RepeatForever::create(
        Sequence::create({Animate::create(Animation::create(frames123(), 0.1f)), DelayTime::create(0.2f)})));
    // The pause adds 12 frames to the 6 of the last picture, hence three slots of 3. The recording
    // stops at frame 29, and frame 30 starts the next round.
    EXPECT_EQ(record(30), slots({1, 2, 3, 3, 3}, 6));
    runFrames(1);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, AMissingFrameKeepsItsTimeAndShowsThePreviousOne) {
    std::uint64_t doneAt = 0;
    sprite()->runAction(
        Sequence::create({Animate::create(Animation::create({frameNo(1), nullptr, frameNo(3)}, 0.1f)),
                          CallFunc::create([&] { doneAt = frame(); })}));
    EXPECT_EQ(record(18), slots({1, 1, 3}, 6));
    runFrames(1);
    // Ending on 18 rather than 12 shows that the null entry still took its six frames.
    EXPECT_EQ(doneAt, 18u);
}

TEST_F(AnimateTest, FramesFromAnArrayPlayInItsOrder) {
    Array* frames = Array::create();
    frames->addObject(frameNo(2));
    frames->addObject(frameNo(1));
    sprite()->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.05f)));
    EXPECT_EQ(record(6), slots({2, 1}, 3));
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteItDoesNothing) {
    std::uint64_t doneAt = 0;
    node()->runAction(Sequence::create({Animate::create(Animation::create(frames123(), 0.1f)),
                                        CallFunc::create([&] { doneAt = frame(); })}));
    runFrames(20);
    // The animation has nothing to draw on, yet its 0.3 s pass before the callback runs.
    EXPECT_EQ(doneAt, 18u);
}

TEST_F(AnimateTest, ASpriteFreedMidAnimationIsNotTouched) {
    Animation* animation = Animation::create(frames123(), 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite()->runAction(Animate::create(animation));
    runFrames(3);
    sprite()->removeFromParent(false);  // no clean-up: the animation is still attached when the sprite dies
    // These frames step the stage with the sprite gone; getting through them without a crash is
    // the whole check.
    runFrames(3);
    SUCCEED();
}

}  // namespace
}  // namespace engine::testing
