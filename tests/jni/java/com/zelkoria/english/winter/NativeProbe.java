package com.zelkoria.english.winter;

/** Test natives beside libwinter.so: the game's host requests made through the library's own bridge. */
final class NativeProbe {
    private NativeProbe() {}

    /** Starts keeping the library's log lines; from any thread, before or after the engine starts. */
    static native void captureLog();

    /** The lines kept so far, as the library wrote them. */
    static native byte[][] logLines();

    /** The class of the running scene's layer, "" while none runs. Engine thread only. */
    static native String runningLayer();

    /** Lines kept so far that contain the fragment and were written on a thread other than the engine's. */
    static native int linesOffEngineThread(String fragment);

    /** The state of the running follow-read screen, 0 while none runs. Engine thread only. */
    static native int followReadState();

    /** Whether the running follow-read screen has the dog. Engine thread only. */
    static native boolean followReadIsDog();

    // The requests below run the library's bridge code; call them on the engine thread.
    static native void callVoid(String method);

    static native void callInteger(String method, int value);

    static native void callString(String method, String text);

    static native boolean callBool(String method);

    static native void sendAnalytics(String name, int kind);

    static native void startRecording();

    static native void playFile(String path);
}
