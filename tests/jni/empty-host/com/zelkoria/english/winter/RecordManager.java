package com.zelkoria.english.winter;

/** A host recorder that neither records nor plays: only the natives it would report through. */
public final class RecordManager {
    private RecordManager() {}

    public static native void audioPlayerDidFinishPlaying();

    public static native void audioRecorderDidFinishRecording();
}
