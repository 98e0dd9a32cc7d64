/*
 * Pushes hand-made SDL events into the queue, lets the app process them and compares the touches
 * and back presses that reach a recording delegate. The recorder is registered with the Director's
 * touch and keypad dispatchers, so the checks cover the whole path from SDL event to delegate.
 * Nothing arrives before app->processEvents() runs, and the events queued before that call are
 * handled in the order they were pushed. Mouse positions go in as window pixels and finger
 * positions as fractions of the window; both come out in design units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "tests/engine/backend/sdl/SdlTestSupport.h"

namespace engine::test {
namespace {

struct TouchRecord {
    std::string phase;
    int id;
    Vec2 at;
    // Compares coordinates exactly. That works because the positions used in the tests map to
    // whole design units, such as 0.25 of 1280 to 320.
    bool operator==(const TouchRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TouchRecord& r) {
    return out << r.phase << " #" << r.id << " (" << r.at.x << ", " << r.at.y << ")";
}

class Recorder final : public TouchDelegate, public KeypadDelegate {
  public:
    bool onTouchBegan(Touch* touch) override { return record("began", touch); }
    void onTouchMoved(Touch* touch) override { record("moved", touch); }
    void onTouchEnded(Touch* touch) override { record("ended", touch); }
    void onTouchCancelled(Touch* touch) override { record("cancelled", touch); }
    void keyBackClicked() override { ++backs; }

    std::vector<TouchRecord> touches;
    int backs = 0;

  private:
    bool record(const char* phase, const Touch* touch) {
        touches.push_back({phase, touch->getID(), touch->getLocation()});
        return true;
    }
};

class SdlInputPumpTest : public OffscreenTest {
  protected:
    SdlInputPumpTest() {
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(&recorder, 0, false);
        Director::getInstance().getKeypadDispatcher().addDelegate(&recorder);
        app->processEvents();  // the window's own start-up events
    }

    static void pushMouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so the fields have to be written in the member that belongs to the
        // event type.
        if (type == SDL_MOUSEMOTION) {
            event.motion.which = which;
            event.motion.x = x;
            event.motion.y = y;
            // The left button is marked as held in motion events even when no press came before. A
            // motion without a press must still give no touch, so the pump has to go by the
            // presses it has seen.
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.which = which;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }

    static void pushKey(SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    }

    Recorder recorder;
};

TEST_F(SdlInputPumpTest, MouseDragIsTouchZeroInDesignCoordinates) {
    // The 640 x 384 window shows the 1280 x 768 design area: one pixel is two design units, and
    // y turns upwards.
    pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button down: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 320, 192);
    pushMouse(SDL_MOUSEMOTION, 330, 182);
    pushMouse(SDL_MOUSEBUTTONDOWN, 330, 182, 0, SDL_BUTTON_RIGHT);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 384);
    app->processEvents();

    // Pixel (330, 182) becomes 2 * 330 = 660 across and 768 - 2 * 182 = 404 up. The right button
    // adds no record, as it neither starts a touch nor disturbs the one in progress.
    const std::vector<TouchRecord> expected = {
        {"began", 0, {640, 384}}, {"moved", 0, {660, 404}}, {"ended", 0, {0, 0}}};
    EXPECT_EQ(recorder.touches, expected);
}

TEST_F(SdlInputPumpTest, MouseEventsSynthesisedFromFingersAreIgnored) {
    // SDL puts this id on mouse events it makes out of finger events. Handling them as well would
    // report one finger as two touches.
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID);
    app->processEvents();
    EXPECT_TRUE(recorder.touches.empty());
}

TEST_F(SdlInputPumpTest, FingersAreNumberedFromOneAndTheirNumbersReused) {
    pushFinger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
    pushFinger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
    // Finger 9001 has given up number 1 while finger 42 still holds 2, so the new finger takes 1
    // and not 3.
    pushFinger(SDL_FINGERDOWN, 7, 0.0f, 1.0f);
    pushFinger(SDL_FINGERMOTION, 555, 0.1f, 0.1f);  // never went down: ignored
    app->processEvents();

    const std::vector<TouchRecord> expected = {
        {"began", 1, {320, 384}}, {"began", 2, {960, 576}}, {"moved", 1, {640, 384}},
        {"ended", 1, {640, 384}}, {"began", 1, {0, 0}},
    };
    EXPECT_EQ(recorder.touches, expected);
}

TEST_F(SdlInputPumpTest, LosingFocusCancelsTouchesInProgress) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 320, 192);
    pushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    app->processEvents();
    app->input().cancelAll();
    // Two touches began, the mouse's and the finger's, and two cancels follow. The order of the
    // cancels is left open, and the later button release must not end a touch that is already
    // cancelled.
    ASSERT_EQ(recorder.touches.size(), 4u);
    EXPECT_EQ(recorder.touches[2].phase, "cancelled");
    EXPECT_EQ(recorder.touches[3].phase, "cancelled");
    pushMouse(SDL_MOUSEBUTTONUP, 320, 192);
    app->processEvents();
    EXPECT_EQ(recorder.touches.size(), 4u);
}

TEST_F(SdlInputPumpTest, EscapeBackspaceAndAndroidBackArePressesOfBack) {
    pushKey(SDL_SCANCODE_ESCAPE);
    pushKey(SDL_SCANCODE_BACKSPACE);
    pushKey(SDL_SCANCODE_AC_BACK);
    pushKey(SDL_SCANCODE_ESCAPE, 1);  // held down: one press only
    pushKey(SDL_SCANCODE_A);
    app->processEvents();
    EXPECT_EQ(recorder.backs, 3);
}

TEST_F(SdlInputPumpTest, ResizedWindowMapsPixelsOverItsNewSize) {
    app->resizeWindow(1280, 768);
    app->processEvents();
    EXPECT_EQ(Director::getInstance().getFrameSize(), Size(1280, 768));
    pushMouse(SDL_MOUSEBUTTONDOWN, 320, 192);
    app->processEvents();
    ASSERT_EQ(recorder.touches.size(), 1u);
    // At the new size a pixel is one design unit, so y is 768 - 192 = 576. The old size would have
    // given (640, 384).
    EXPECT_EQ(recorder.touches[0].at, Vec2(320, 576));
}

TEST_F(SdlInputPumpTest, ClosingTheWindowAsksToQuit) {
    EXPECT_TRUE(app->processEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app->processEvents());
}

}  // namespace
}  // namespace engine::test
