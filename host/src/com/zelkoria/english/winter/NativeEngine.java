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
     * server (null or empty: none, only cached icons are shown), and launches the game, kept by
     * the recording of {@link #nativeOpenRecording} (0: none). Returns 0 when the engine cannot
     * start, among others when the asset root holds no asset tree.
     */
    static native long nativeCreate(int width, int height, String assetRoot, String writablePath,
                                    boolean offscreen, String catalogueServer, long recording);

    /** Handles the window's events and runs one frame of dt seconds; false once the engine ended. */
    static native boolean nativeStep(long handle, float dt);

    /** A touch the host owns, in window pixels with the origin at the top left. */
    static native void nativeTouch(long handle, int phase, int id, float x, float y);

    /** The same at design coordinates (origin bottom left), as winter-runner touches. */
    static native void nativeDesignTouch(long handle, int phase, int id, float x, float y);

    /**
     * Makes the game's clock virtual from this moment (seconds since 1970): from then on it moves
     * only with the frames stepped. Call it before {@link #nativeCreate}.
     */
    static native void nativeStartClockAt(double epochSeconds);

    /**
     * Opens what is kept of a session: a winter-runner script (null: none) and a trace of the game
     * events (null: none), the script starting at the given second. 0 (logged) when a file cannot
     * be opened. Free it with {@link #nativeCloseRecording} after {@link #nativeDestroy}.
     */
    static native long nativeOpenRecording(String scriptPath, String tracePath, long startEpochSeconds);

    /**
     * A host answer as the runner's script names it ("movie-end", "close-app", "cancel-close",
     * "playback-finished", "recording-finished"), made now; false for another name. From any
     * thread, but not while a frame runs.
     */
    static native boolean nativeRecordAnswer(long recording, String answer);

    /** What the network check answered, during the frame that asked. */
    static native void nativeRecordNetwork(long recording, boolean online);

    /** A request of the library, as it arrives; arguments are Integer, Boolean, String or null. Engine thread. */
    static native void nativeTraceHostCall(long recording, String className, String method, String signature,
                                           Object[] args);

    /** Writes the script and frees the recording; 0 is ignored. */
    static native void nativeCloseRecording(long recording);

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
