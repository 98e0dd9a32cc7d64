package com.zelkoria.english.winter;

/**
 * The engine inside libwinter.so. One session per process: created, stepped and destroyed on the
 * host's engine thread, which is the thread every piece of the game runs on. The handle returned
 * by {@link #nativeCreate} is passed to every other call and is invalid after {@link #nativeDestroy}.
 */
final class NativeEngine {
    private NativeEngine() {}

    /** Touch phases of {@link #nativeTouch}. */
    static final int TOUCH_BEGAN = 0;
    static final int TOUCH_MOVED = 1;
    static final int TOUCH_ENDED = 2;
    static final int TOUCH_CANCELLED = 3;

    /**
     * Opens the surface (a window, or offscreen), sets the file roots (null or empty keeps the
     * engine's default; relative ones are taken from the working directory) and the app-catalogue
     * server (null or empty: none, only cached icons are shown), and launches the game. Returns 0
     * when the engine cannot start, among others when the asset root holds no asset tree.
     */
    static native long nativeCreate(int width, int height, String assetRoot, String writablePath,
                                    boolean offscreen, String catalogueServer);

    /** Handles the window's events and runs one frame of dt seconds; false once the engine ended. */
    static native boolean nativeStep(long handle, float dt);

    /** A touch the host owns, in window pixels with the origin at the top left. */
    static native void nativeTouch(long handle, int phase, int id, float x, float y);

    /** The system Back key. */
    static native void nativeBack(long handle);

    static native void nativePause(long handle);

    static native void nativeResume(long handle);

    /** Seconds between frames the game asked for. */
    static native double nativeAnimationInterval(long handle);

    /** Writes the last frame drawn offscreen as a PNG file; false (logged) when there is none. */
    static native boolean nativeScreenshot(long handle, String path);

    /** Ends the engine if the game did not, and frees the session. */
    static native void nativeDestroy(long handle);
}
