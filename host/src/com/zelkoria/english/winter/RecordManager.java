package com.zelkoria.english.winter;

/**
 * The host recorder of the follow-read screen. Both requests return at once; their ends are
 * reported through the two natives from the recorder's and the player's own threads, and the
 * library hands them over to the engine thread.
 */
public final class RecordManager {
    private RecordManager() {}

    /** Records the child for a few seconds, then calls {@link #audioRecorderDidFinishRecording}. */
    public static void startRecord() {
        GameHost.request("startRecord", GameHost::startRecording);
    }

    /** Plays a WAV file, then calls {@link #audioPlayerDidFinishPlaying}, also when playing fails. */
    public static void play(String path) {
        GameHost.request("play", host -> host.play(path), path);
    }

    public static native void audioPlayerDidFinishPlaying();

    public static native void audioRecorderDidFinishRecording();
}
