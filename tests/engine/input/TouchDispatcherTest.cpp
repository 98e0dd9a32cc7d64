/*
 * Feeds touches and Back presses to the dispatchers and compares the calls that delegates and
 * observers receive, in order. Recorders append one text line per call to a shared log, so a
 * single comparison checks who was called, in which sequence and for which finger. The touch tests
 * use the dispatcher owned by the Director singleton, which is reset after each of them. They
 * cover priority, claiming and swallowing, delegates added or removed in the middle of a dispatch,
 * several fingers at once, and the observer that watches alongside the delegates.
 */
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A single-touch delegate that writes "<name> <phase> <id>" for every call it gets.
class Recorder final : public TouchDelegate {
  public:
    // The log is held by reference and must outlive the recorder. `claims` is the fixed answer to
    // every began call.
    Recorder(std::string name, Log& log, bool claims = true)
        : m_name(std::move(name)), m_log(log), m_claims(claims) {}

    bool onTouchBegan(Touch* touch) override {
        record("began", touch);
        // The hook runs after the line is logged and before the claim is returned, so a test can
        // change the delegate list in the middle of a dispatch.
        if (onBegan) {
            onBegan();
        }
        return m_claims;
    }
    void onTouchMoved(Touch* touch) override { record("moved", touch); }
    void onTouchEnded(Touch* touch) override { record("ended", touch); }
    void onTouchCancelled(Touch* touch) override { record("cancelled", touch); }

    std::function<void()> onBegan;

  private:
    void record(const char* phase, const Touch* touch) {
        m_log.push_back(m_name + " " + phase + " " + std::to_string(touch->getID()));
    }
    std::string m_name;
    Log& m_log;
    bool m_claims;
};

// Writes one line per call, not per touch: a set with fingers 1 and 2 would give a single line
// with both ids.
class SetRecorder final : public MultiTouchDelegate {
  public:
    explicit SetRecorder(Log& log) : m_log(log) {}
    void onTouchesBegan(const TouchSet& touches) override { record("began", touches); }
    void onTouchesMoved(const TouchSet& touches) override { record("moved", touches); }
    void onTouchesEnded(const TouchSet& touches) override { record("ended", touches); }

  private:
    void record(const char* phase, const TouchSet& touches) {
        std::string line = std::string("set ") + phase;
        for (const Touch* touch : touches) {
            line += ' ';
            line += std::to_string(touch->getID());
        }
        m_log.push_back(line);
    }
    Log& m_log;
};

class TouchDispatcherTest : public ::testing::Test {
  protected:
    // All these tests share one dispatcher, so without the reset a delegate registered by one test
    // would still be there for the next.
    void TearDown() override { Director::getInstance().reset(); }
    static TouchDispatcher& dispatcher() { return Director::getInstance().getTouchDispatcher(); }
    static void tap(int id) {
        dispatcher().touchBegan(id, {10, 10});
        dispatcher().touchEnded(id, {10, 10});
    }
    Log log;
};

TEST_F(TouchDispatcherTest, LowerPriorityAsksFirstAndTiesGoByRegistration) {
    // `late` is constructed before `early` but registered after it, so the expected order can only
    // come from registration. All four decline, which lets the touch travel down the whole list.
    Recorder late("late5", log, false), early("early5", log, false), urgent("urgent", log, false),
        normal("zero", log, false);
    dispatcher().addTargetedDelegate(&early, 5, false);
    // Close to the lowest int: comparing priorities by subtraction would overflow here, as 5 minus
    // this value does not fit.
    dispatcher().addTargetedDelegate(&urgent, -2147483647, false);
    dispatcher().addTargetedDelegate(&late, 5, false);
    dispatcher().addTargetedDelegate(&normal, 0, false);
    dispatcher().touchBegan(1, {10, 10});
    EXPECT_EQ(log, (Log{"urgent began 1", "zero began 1", "early5 began 1", "late5 began 1"}));
    dispatcher().touchEnded(1, {10, 10});
}

TEST_F(TouchDispatcherTest, OnlyTheClaimingDelegateGetsMovesAndEnd) {
    Recorder claimer("claimer", log, true), passer("passer", log, false);
    // The passer is asked first because of its lower priority, but by declining it gives up the
    // moves and the end of this touch.
    dispatcher().addTargetedDelegate(&passer, -1, false);
    dispatcher().addTargetedDelegate(&claimer, 0, false);
    dispatcher().touchBegan(1, {10, 10});
    dispatcher().touchMoved(1, {20, 10});
    dispatcher().touchEnded(1, {20, 10});
    EXPECT_EQ(log, (Log{"passer began 1", "claimer began 1", "claimer moved 1", "claimer ended 1"}));
}

// `secondSeesTouch` is false only when the first delegate both claims and swallows; either one
// alone lets the touch through.
struct SwallowCase {
    const char* name;
    bool firstClaims;
    bool firstSwallows;
    bool secondSeesTouch;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SwallowCase. A failure then prints the case name instead of raw bytes.
void PrintTo(const SwallowCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchSwallowTest : public TouchDispatcherTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(TouchSwallowTest, OnlyAClaimedAndSwallowedTouchIsKeptFromLaterDelegates) {
    const SwallowCase& c = GetParam();
    Recorder first("first", log, c.firstClaims), second("second", log, true);
    SetRecorder sets(log);
    dispatcher().addTargetedDelegate(&first, -128, c.firstSwallows);
    dispatcher().addTargetedDelegate(&second, 0, false);
    dispatcher().addStandardDelegate(&sets, 1);
    tap(1);
    // The expected log is built in dispatch order: all began lines, then all ended lines. The
    // first delegate gets an end only if it claimed. Claimed but not swallowed therefore gives six
    // lines, while a swallower that declines gives five, without "first ended 1".
    Log expected{"first began 1"};
    if (c.secondSeesTouch) {
        expected.insert(expected.end(), {"second began 1", "set began 1"});
    }
    if (c.firstClaims) {
        expected.emplace_back("first ended 1");
    }
    if (c.secondSeesTouch) {
        expected.insert(expected.end(), {"second ended 1", "set ended 1"});
    }
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchSwallowTest,
                         ::testing::Values(SwallowCase{"ClaimedAndSwallowed", true, true, false},
                                           SwallowCase{"ClaimedNotSwallowed", true, false, true},
                                           SwallowCase{"SwallowerThatDeclines", false, true, true},
                                           SwallowCase{"NeitherClaimedNorSwallowed", false, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TouchDispatcherTest, DelegateRemovingItselfDuringDispatchIsNotCalledAgain) {
    Recorder quitter("quitter", log, true), after("after", log, true);
    // The quitter removes itself and then still returns true. That claim must not count, or
    // "quitter ended 1" would follow, and the delegate after it must still be reached in the same
    // pass.
    quitter.onBegan = [&] { dispatcher().removeDelegate(&quitter); };
    dispatcher().addTargetedDelegate(&quitter, 0, false);
    dispatcher().addTargetedDelegate(&after, 1, false);
    tap(1);
    tap(2);
    EXPECT_EQ(log,
              (Log{"quitter began 1", "after began 1", "after ended 1", "after began 2", "after ended 2"}));
}

TEST_F(TouchDispatcherTest, DelegateRemovedByAnEarlierOneDuringDispatchIsSkipped) {
    Recorder remover("remover", log, false), removed("removed", log, true), last("last", log, true);
    // `removed` is next in line when this runs, so the pass already under way has to notice the
    // removal and go on to `last`.
    remover.onBegan = [&] { dispatcher().removeDelegate(&removed); };
    dispatcher().addTargetedDelegate(&remover, 0, false);
    dispatcher().addTargetedDelegate(&removed, 1, false);
    dispatcher().addTargetedDelegate(&last, 2, false);
    tap(1);
    EXPECT_EQ(log, (Log{"remover began 1", "last began 1", "last ended 1"}));
    EXPECT_FALSE(dispatcher().hasDelegate(&removed));
}

TEST_F(TouchDispatcherTest, ClaimerRemovedMidTouchGetsNoEnd) {
    Recorder claimer("claimer", log, true);
    dispatcher().addTargetedDelegate(&claimer, 0, true);
    dispatcher().touchBegan(1, {10, 10});
    // The finger is still down and claimed at this point. Removal has to drop the claim too, since
    // the end would otherwise go to a delegate that is no longer registered.
    dispatcher().removeDelegate(&claimer);
    dispatcher().touchEnded(1, {10, 10});
    EXPECT_EQ(log, (Log{"claimer began 1"}));
}

TEST_F(TouchDispatcherTest, DelegateAddedDuringDispatchSeesOnlyTheNextTouch) {
    Recorder adder("adder", log, false), added("added", log, true);
    // Priority 5 places the new delegate behind the adder, where the current pass would still
    // reach it if additions took effect at once. Having missed the began, it gets no move or end
    // of touch 1 either.
    adder.onBegan = [&] { dispatcher().addTargetedDelegate(&added, 5, false); };
    dispatcher().addTargetedDelegate(&adder, 0, false);
    dispatcher().touchBegan(1, {10, 10});
    dispatcher().touchMoved(1, {20, 10});
    dispatcher().touchEnded(1, {20, 10});
    // Without this the second touch would register the same delegate again.
    adder.onBegan = nullptr;
    tap(2);
    EXPECT_EQ(log, (Log{"adder began 1", "adder began 2", "added began 2", "added ended 2"}));
}

TEST_F(TouchDispatcherTest, MultiTouchDelegatesGetTheTouchesNobodySwallowed) {
    // The swallower claims only finger 1.
    class FirstFingerOnly final : public TouchDelegate {
      public:
        // Called once per finger: finger 1 is claimed and swallowed, finger 2 is declined and goes
        // on to the set delegate.
        bool onTouchBegan(Touch* touch) override { return touch->getID() == 1; }
    } swallower;
    SetRecorder sets(log);
    dispatcher().addTargetedDelegate(&swallower, -128, true);
    dispatcher().addStandardDelegate(&sets, 0);
    dispatcher().dispatch(TouchDispatcher::Phase::Began, {{1, {10, 10}}, {2, {50, 50}}});
    // Both fingers are sent in every phase, so finger 1 must be filtered out of moves and ends as
    // well as out of the began.
    dispatcher().dispatch(TouchDispatcher::Phase::Moved, {{1, {12, 10}}, {2, {52, 50}}});
    dispatcher().dispatch(TouchDispatcher::Phase::Ended, {{1, {12, 10}}, {2, {52, 50}}});
    EXPECT_EQ(log, (Log{"set began 2", "set moved 2", "set ended 2"}));
}

TEST_F(TouchDispatcherTest, TwoFingersAreTrackedSeparately) {
    Recorder both("both", log, true);
    SetRecorder sets(log);
    dispatcher().addTargetedDelegate(&both, 0, false);
    dispatcher().addStandardDelegate(&sets, 1);
    dispatcher().touchBegan(1, {10, 10});
    dispatcher().touchBegan(2, {90, 10});
    dispatcher().touchMoved(2, {95, 10});
    // Lifting finger 1 must leave the claim on finger 2 intact, so its later move and end still
    // arrive.
    dispatcher().touchEnded(1, {10, 10});
    dispatcher().touchMoved(2, {99, 10});
    dispatcher().touchEnded(2, {99, 10});
    EXPECT_EQ(log, (Log{"both began 1", "set began 1", "both began 2", "set began 2", "both moved 2",
                        "set moved 2", "both ended 1", "set ended 1", "both moved 2", "set moved 2",
                        "both ended 2", "set ended 2"}));
}

TEST_F(TouchDispatcherTest, TouchLocationsFollowTheFinger) {
    class Watcher final : public TouchDelegate {
      public:
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* touch) override {
            delta = touch->getDelta();
            start = touch->getStartLocation();
        }
        Vec2 delta;
        Vec2 start;
    } watcher;
    dispatcher().addTargetedDelegate(&watcher, 0, true);
    dispatcher().touchBegan(3, {10, 10});
    dispatcher().touchMoved(3, {14, 7});
    dispatcher().touchMoved(3, {20, 7});
    // The delta is taken from the previous position, 20 - 14 = 6 and 7 - 7 = 0. Measured from the
    // start it would be (10, -3). The start location stays where the finger went down.
    EXPECT_EQ(watcher.delta, Vec2(6, 0));
    EXPECT_EQ(watcher.start, Vec2(10, 10));
    dispatcher().touchEnded(3, {20, 7});
}

// Writes "<phase> <id> <x>,<y>" for each touch and "back" for each Back key.
class InputLog final : public InputObserver {
  public:
    void touched(Phase phase, int id, Vec2 location) override {
        // Indexed by the numeric value of the phase, so the order of the names must match the
        // order of the enum. Coordinates are cut to whole numbers to keep the lines simple.
        static constexpr const char* kPhases[] = {"began", "moved", "ended", "cancelled"};
        lines.push_back(std::string(kPhases[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
                        std::to_string(static_cast<int>(location.x)) + "," +
                        std::to_string(static_cast<int>(location.y)));
    }
    void backPressed() override { lines.push_back("back"); }
    Log lines;
};

TEST_F(TouchDispatcherTest, ObserverSeesAcceptedTouchesAlsoWhenDispatchingIsOff) {
    InputLog input;
    Recorder claimer("claimer", log);
    dispatcher().addTargetedDelegate(&claimer, 0, true);
    dispatcher().setObserver(&input);
    dispatcher().touchMoved(4, {1, 1});  // never began: nobody sees it
    dispatcher().touchBegan(4, {10, 20});
    dispatcher().touchBegan(4, {11, 21});  // a second press of a finger already down
    // Switching dispatching off does not blind the observer: the move to 30,40 appears in its log.
    dispatcher().setDispatchEvents(false);
    dispatcher().touchMoved(4, {30, 40});
    dispatcher().setDispatchEvents(true);
    dispatcher().dispatch(TouchDispatcher::Phase::Began, {{5, {7, 8}}, {6, {9, 9}}});
    // A cancel carries no position, so the observer is given the last known one, 7,8.
    dispatcher().touchCancelled(5);
    dispatcher().touchEnded(4, {50, 60});
    // The observer is detached before finger 6 is lifted, so no "ended 6" line is expected.
    dispatcher().setObserver(nullptr);
    dispatcher().touchEnded(6, {9, 9});
    // The early move and the repeated press of finger 4 leave no line, and the two touches begun
    // together give one line each.
    EXPECT_EQ(input.lines, (Log{"began 4 10,20", "moved 4 30,40", "began 5 7,8", "began 6 9,9",
                                "cancelled 5 7,8", "ended 4 50,60"}));
    EXPECT_EQ(log.front(), "claimer began 4");
}

TEST(KeypadDispatcherTest, ObserverSeesBackBeforeTheDelegates) {
    class Delegate final : public KeypadDelegate {
      public:
        explicit Delegate(Log& log) : m_log(log) {}
        void keyBackClicked() override { m_log.push_back("delegate"); }

      private:
        Log& m_log;
    };
    class Observer final : public InputObserver {
      public:
        explicit Observer(Log& log) : m_log(log) {}
        void touched(Phase, int, Vec2) override {}
        void backPressed() override { m_log.push_back("observer"); }

      private:
        Log& m_log;
    };
    Log log;
    Delegate delegate(log);
    Observer observer(log);
    // A local dispatcher, so this test needs neither the Director nor its reset. Observer and
    // delegate write to the same log, which makes their order visible.
    KeypadDispatcher keys;
    keys.addDelegate(&delegate);
    keys.setObserver(&observer);
    keys.dispatchBack();
    EXPECT_EQ(log, (Log{"observer", "delegate"}));
}

}  // namespace
}  // namespace engine
