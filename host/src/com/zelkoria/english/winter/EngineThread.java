package com.zelkoria.english.winter;

import java.io.IOException;
import java.util.Queue;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.LockSupport;
import java.util.concurrent.locks.ReentrantLock;

/**
 * The thread the whole game runs on: it creates the engine, runs the work other threads queued for
 * it between frames (the intro's end, the quit answer, input), steps one frame at the game's
 * interval, and destroys the engine when the game ends or a limit is reached.
 *
 * <p>A session that is recorded, traced or scripted (HostOptions.fixedSteps) steps every frame by
 * exactly the game's interval on a virtual clock, paced to real time as far as the machine keeps
 * up: what the engine sees is then what winter-runner sees, frame for frame. Otherwise a frame
 * advances the game by the real time since the last one.
 */
final class EngineThread {
    static final String NAME = "winter-engine";

    // A frame after a long stall (a debugger, a suspended machine) advances the game this much at most.
    private static final float MAX_FRAME_SECONDS = 0.25f;

    private final HostOptions options;
    private final Thread thread;
    private final Queue<Runnable> queue = new ConcurrentLinkedQueue<>();
    private final CountDownLatch ended = new CountDownLatch(1);
    private volatile boolean stopRequested;
    private volatile boolean started;
    private volatile long frames;
    // Held while a frame or queued work runs; reports from other threads take it to land between frames.
    // Fair: a frame loop that runs behind takes it again at once, and would starve a waiting report.
    private final ReentrantLock frameLock = new ReentrantLock(true);
    // Valid on the engine thread only, between creation and destruction.
    private long handle;
    // Set before the engine is created and freed after it is destroyed; 0 when nothing is kept.
    private volatile long recording;
    private InputScript inputScript;

    EngineThread(HostOptions options) {
        this.options = options;
        this.thread = new Thread(this::run, NAME);
    }

    void start() {
        thread.start();
    }

    /** Queues work for the engine thread; it runs before the next frame, in the order queued. */
    void post(Runnable work) {
        queue.add(work);
    }

    /** The system Back key, delivered before the next frame. */
    void back() {
        post(() -> NativeEngine.nativeBack(handle));
    }

    /** A touch in window pixels, origin top-left; phase is one of NativeEngine.TOUCH_*. */
    void touch(int phase, int id, float x, float y) {
        post(() -> NativeEngine.nativeTouch(handle, phase, id, x, y));
    }

    /**
     * Runs a report of another thread (the player's, the recorder's) right away on that thread,
     * but never while a frame runs, so that its time in a recording is the time the game sees.
     */
    void betweenFrames(Runnable report) {
        frameLock.lock();
        try {
            report.run();
        } finally {
            frameLock.unlock();
        }
    }

    /** Notes a host answer in the session's script; call it right before the answer reaches the game. */
    void recordAnswer(String answer) {
        if (recording != 0) {
            NativeEngine.nativeRecordAnswer(recording, answer);
        }
    }

    /** Notes what the network check answered; engine thread, during the frame that asked. */
    void recordNetwork(boolean online) {
        if (recording != 0 && isCurrent()) {
            NativeEngine.nativeRecordNetwork(recording, online);
        }
    }

    /** Notes a request of the library in the session's trace; engine thread. */
    void traceRequest(HostRequest request, Object... arguments) {
        if (recording != 0 && isCurrent()) {
            NativeEngine.nativeTraceHostCall(recording, request.className, request.method, request.signature,
                arguments);
        }
    }

    void pause() {
        post(() -> NativeEngine.nativePause(handle));
    }

    void resume() {
        post(() -> NativeEngine.nativeResume(handle));
    }

    /** Ends the game after the current frame. */
    void stop() {
        stopRequested = true;
        LockSupport.unpark(thread);
    }

    boolean isCurrent() {
        return Thread.currentThread() == thread;
    }

    /** Frames run so far. */
    long frames() {
        return frames;
    }

    /** Waits for the end of the game; false when the engine did not start. */
    boolean awaitEnd() {
        while (true) {
            try {
                ended.await();
                return started;
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    /** As {@link #awaitEnd()}, giving up after a while; false also when the game is still running. */
    boolean awaitEnd(long timeoutMillis) throws InterruptedException {
        return ended.await(timeoutMillis, TimeUnit.MILLISECONDS) && started;
    }

    private void run() {
        try {
            if (!prepareSession()) {
                ended.countDown();
                return;
            }
        } catch (IOException | IllegalArgumentException e) {
            HostLog.info("the input script cannot be played: " + e.getMessage());
            ended.countDown();
            return;
        }
        // Relative roots go as given: the engine takes them from the working directory.
        final String assets = options.assets() == null ? null : options.assets().toString();
        handle = NativeEngine.nativeCreate(options.width(), options.height(), assets,
            options.writableDirectory().toString(), !options.hasDisplay(), options.catalogueUrl(), recording);
        if (handle == 0) {
            HostLog.info("the engine did not start");
            closeRecording();
            ended.countDown();
            return;
        }
        started = true;
        try {
            loop();
            screenshot();
        } finally {
            // Work queued after the end has no engine left to go to.
            queue.clear();
            NativeEngine.nativeDestroy(handle);
            handle = 0;
            closeRecording();
            ended.countDown();
        }
    }

    // The input script, the virtual clock and the recording, before the engine starts; false
    // (logged) when the recording's files cannot be opened.
    private boolean prepareSession() throws IOException {
        if (!options.fixedSteps()) {
            return true;
        }
        final InputScript script = options.input() == null ? null : InputScript.read(options.input());
        // A scripted session starts when its script says, as in the runner; any other at the current second.
        final long start = script != null ? script.start() : System.currentTimeMillis() / 1000;
        inputScript = script;
        NativeEngine.nativeStartClockAt(start);
        if (options.record() == null && options.trace() == null) {
            return true;
        }
        recording = NativeEngine.nativeOpenRecording(pathOrNull(options.record()), pathOrNull(options.trace()), start);
        if (recording == 0) {
            HostLog.info("the session cannot be recorded");
            return false;
        }
        return true;
    }

    private static String pathOrNull(java.nio.file.Path path) {
        return path == null ? null : path.toAbsolutePath().toString();
    }

    private void closeRecording() {
        frameLock.lock();
        try {
            NativeEngine.nativeCloseRecording(recording);
            recording = 0;
        } finally {
            frameLock.unlock();
        }
    }

    private void screenshot() {
        if (options.screenshot() == null) {
            return;
        }
        final String path = options.screenshot().toAbsolutePath().toString();
        if (NativeEngine.nativeScreenshot(handle, path)) {
            HostLog.info("screenshot written to " + path);
        } else {
            HostLog.info("no screenshot written to " + path);
        }
    }

    private void loop() {
        final double interval = NativeEngine.nativeAnimationInterval(handle);
        final long intervalNanos = Math.max(1L, Math.round(interval * 1e9));
        final long startNanos = System.nanoTime();
        final long secondLimitNanos = Math.round(options.secondLimit() * 1e9);
        final ScriptedTouches.Target target = new ScriptedTouches.Target() {
            @Override
            public void touch(int phase, int id, float x, float y) {
                NativeEngine.nativeDesignTouch(handle, phase, id, x, y);
            }

            @Override
            public void back() {
                NativeEngine.nativeBack(handle);
            }
        };
        final ScriptedTouches input = inputScript == null ? null : new ScriptedTouches(inputScript, interval);
        long last = startNanos;
        while (!stopRequested) {
            final long frameStart;
            frameLock.lock();
            try {
                for (Runnable work = queue.poll(); work != null; work = queue.poll()) {
                    work.run();
                }
                if (input != null) {
                    input.deliver(frames, target);
                }
                frameStart = System.nanoTime();
                final float dt = options.fixedSteps() ? (float) interval
                    : Math.min((frameStart - last) / 1e9f, MAX_FRAME_SECONDS);
                last = frameStart;
                if (!NativeEngine.nativeStep(handle, dt)) {
                    return;
                }
                ++frames;
            } finally {
                frameLock.unlock();
            }
            if (options.frameLimit() > 0 && frames >= options.frameLimit()) {
                return;
            }
            if (secondLimitNanos > 0 && frameStart - startNanos >= secondLimitNanos) {
                return;
            }
            // Fixed steps keep to the schedule of their frames; real steps wait one interval from the last start.
            final long due = options.fixedSteps() ? startNanos + frames * intervalNanos : frameStart + intervalNanos;
            final long wait = due - System.nanoTime();
            if (wait > 0) {
                LockSupport.parkNanos(wait);
            }
        }
    }
}
