package com.zelkoria.english.winter;

/** The library's answers to the host's intro and quit question. Call them on the engine thread only. */
public final class AndroidToolsForNative {
    private AndroidToolsForNative() {}

    /** The intro ended or was cut short; the first scene starts. */
    public static native void nativePlayMovieEnd();

    /** The user confirmed quitting: the engine ends. */
    public static native void nativeCloseApp();

    /** The user chose to stay: the engine resumes. */
    public static native void nativeCancleCloseApp();
}
