package com.zelkoria.english.winter;

import java.util.List;

/**
 * Plays an {@link InputScript} into the engine between frames, exactly as winter-runner plays it:
 * an event starts after the frames that make up its time (its time over the frame interval,
 * rounded), a tap is a press, one frame and a release at the same point, a drag a press, one move
 * per frame evenly spaced to the end point and a release right after the last move. A gesture
 * takes its frames before the next event starts. Engine thread only.
 */
final class ScriptedTouches {
    private static final int FINGER = 0;

    /** Where touches go: design coordinates, origin bottom left. */
    interface Target {
        void touch(int phase, int id, float x, float y);

        void back();
    }

    private final List<InputScript.Event> events;
    private final double frameSeconds;
    private int next;
    private InputScript.Action gesture;  // the tap or drag in progress, null when none
    private long pressedAtFrame;
    private long stepsDone;

    ScriptedTouches(InputScript script, double frameSeconds) {
        this.events = script.events();
        this.frameSeconds = frameSeconds;
    }

    /** Delivers what is due once `frames` frames have run. */
    void deliver(long frames, Target target) {
        while (true) {
            if (gesture != null && !continueGesture(frames, target)) {
                return;
            }
            if (next >= events.size() || Math.round(events.get(next).at() / frameSeconds) > frames) {
                return;
            }
            start(events.get(next++).action(), frames, target);
        }
    }

    private void start(InputScript.Action action, long frames, Target target) {
        if (action instanceof InputScript.Tap tap) {
            target.touch(NativeEngine.TOUCH_BEGAN, FINGER, tap.x(), tap.y());
        } else if (action instanceof InputScript.Drag drag) {
            target.touch(NativeEngine.TOUCH_BEGAN, FINGER, drag.fromX(), drag.fromY());
        } else {
            target.back();
            return;
        }
        gesture = action;
        pressedAtFrame = frames;
        stepsDone = 0;
    }

    // False while the gesture still waits for a frame.
    private boolean continueGesture(long frames, Target target) {
        if (gesture instanceof InputScript.Tap tap) {
            if (frames < pressedAtFrame + 1) {
                return false;
            }
            target.touch(NativeEngine.TOUCH_ENDED, FINGER, tap.x(), tap.y());
        } else if (gesture instanceof InputScript.Drag drag) {
            final long steps = Math.max(1, Math.round(drag.seconds() / frameSeconds));
            while (stepsDone < steps) {
                if (frames < pressedAtFrame + stepsDone + 1) {
                    return false;
                }
                ++stepsDone;
                if (stepsDone == steps) {
                    target.touch(NativeEngine.TOUCH_MOVED, FINGER, drag.toX(), drag.toY());
                } else {
                    final float progress = (float) stepsDone / (float) steps;
                    target.touch(NativeEngine.TOUCH_MOVED, FINGER, drag.fromX() + (drag.toX() - drag.fromX()) * progress,
                        drag.fromY() + (drag.toY() - drag.fromY()) * progress);
                }
            }
            target.touch(NativeEngine.TOUCH_ENDED, FINGER, drag.toX(), drag.toY());
        }
        gesture = null;
        return true;
    }
}
