package com.zelkoria.english.winter;

import java.util.Queue;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.LockSupport;

/**
 * The thread the whole game runs on: it creates the engine, runs the work other threads queued for
 * it between frames (the intro's end, the quit answer, input), steps one frame at the game's
 * interval, and destroys the engine when the game ends or a limit is reached.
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
    // Valid on the engine thread only, between creation and destruction.
    private long handle;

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
        // Relative roots go as given: the engine takes them from the working directory.
        final String assets = options.assets() == null ? null : options.assets().toString();
        handle = NativeEngine.nativeCreate(options.width(), options.height(), assets,
            options.writableDirectory().toString(), !options.hasDisplay(), options.catalogueUrl());
        if (handle == 0) {
            HostLog.info("the engine did not start");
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
            ended.countDown();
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
        final long intervalNanos = Math.max(1L, Math.round(NativeEngine.nativeAnimationInterval(handle) * 1e9));
        final long startNanos = System.nanoTime();
        final long secondLimitNanos = Math.round(options.secondLimit() * 1e9);
        long last = startNanos;
        while (!stopRequested) {
            for (Runnable work = queue.poll(); work != null; work = queue.poll()) {
                work.run();
            }
            final long frameStart = System.nanoTime();
            final float dt = Math.min((frameStart - last) / 1e9f, MAX_FRAME_SECONDS);
            last = frameStart;
            if (!NativeEngine.nativeStep(handle, dt)) {
                return;
            }
            ++frames;
            if (options.frameLimit() > 0 && frames >= options.frameLimit()) {
                return;
            }
            if (secondLimitNanos > 0 && frameStart - startNanos >= secondLimitNanos) {
                return;
            }
            final long wait = frameStart + intervalNanos - System.nanoTime();
            if (wait > 0) {
                LockSupport.parkNanos(wait);
            }
        }
    }
}
