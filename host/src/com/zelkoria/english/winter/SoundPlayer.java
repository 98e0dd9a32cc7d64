package com.zelkoria.english.winter;

import java.io.File;
import java.io.IOException;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;
import javax.sound.sampled.LineEvent;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.UnsupportedAudioFileException;

/**
 * Plays the character's voice: the WAV file through a clip, or a wait of its length when there is
 * no sound device (or no devices are to be used). The end is reported from the player's own
 * thread after every request, also when the file cannot be played, because the game waits for it.
 */
final class SoundPlayer {
    // A clip that never reports its stop is given up this long after its length.
    private static final long STOP_GRACE_MILLIS = 1000;

    private final boolean useDevices;
    private final EngineThread engine;
    private final ExecutorService worker = Executors.newSingleThreadExecutor(task -> {
        final Thread thread = new Thread(task, "winter-player");
        thread.setDaemon(true);
        return thread;
    });

    SoundPlayer(boolean headless, EngineThread engine) {
        this.useDevices = !headless;
        this.engine = engine;
    }

    void play(String path) {
        worker.execute(() -> {
            try {
                playFile(new File(path));
            } catch (IOException | UnsupportedAudioFileException | RuntimeException e) {
                HostLog.error("player: cannot play " + path, e);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } finally {
                engine.betweenFrames(() -> {
                    HostCallLog.record("audioPlayerDidFinishPlaying");
                    engine.recordAnswer("playback-finished");
                    RecordManager.audioPlayerDidFinishPlaying();
                });
            }
        });
    }

    private void playFile(File file) throws IOException, UnsupportedAudioFileException, InterruptedException {
        try (AudioInputStream stream = AudioSystem.getAudioInputStream(file)) {
            final long millis = lengthMillis(stream);
            if (!useDevices || !playClip(stream, millis)) {
                Thread.sleep(millis);
            }
        }
    }

    // False when no output device could take the sound.
    private static boolean playClip(AudioInputStream stream, long millis) throws IOException, InterruptedException {
        final Clip clip;
        try {
            clip = AudioSystem.getClip();
        } catch (LineUnavailableException | IllegalArgumentException | SecurityException e) {
            return false;
        }
        try (clip) {
            final CountDownLatch stopped = new CountDownLatch(1);
            clip.addLineListener(event -> {
                if (event.getType() == LineEvent.Type.STOP) {
                    stopped.countDown();
                }
            });
            clip.open(stream);
            clip.start();
            stopped.await(millis + STOP_GRACE_MILLIS, TimeUnit.MILLISECONDS);
            return true;
        } catch (LineUnavailableException | IllegalArgumentException e) {
            return false;
        }
    }

    private static long lengthMillis(AudioInputStream stream) {
        final float frameRate = stream.getFormat().getFrameRate();
        final long frames = stream.getFrameLength();
        if (frames <= 0 || frameRate <= 0) {
            return 0;
        }
        return (long) (frames * 1000.0 / frameRate);
    }
}
