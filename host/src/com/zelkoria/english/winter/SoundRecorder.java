package com.zelkoria.english.winter;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.DataLine;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.TargetDataLine;

/**
 * Records the child: a few seconds from the microphone into a WAV file, or as many seconds of
 * silence when there is no microphone (or no devices are to be used), then reports the end from
 * the recorder's own thread. Requests are served one after the other.
 */
final class SoundRecorder {
    static final int RECORD_MILLIS = 3000;
    private static final AudioFormat FORMAT = new AudioFormat(16000f, 16, 1, true, false);

    private final Path file;
    private final boolean useDevices;
    private final EngineThread engine;
    private final ExecutorService worker = Executors.newSingleThreadExecutor(task -> {
        final Thread thread = new Thread(task, "winter-recorder");
        thread.setDaemon(true);
        return thread;
    });

    SoundRecorder(Path file, boolean headless, EngineThread engine) {
        this.file = file;
        this.useDevices = !headless;
        this.engine = engine;
    }

    void record() {
        worker.execute(() -> {
            try {
                save(useDevices ? capture() : null);
            } catch (IOException | RuntimeException e) {
                HostLog.error("recorder: cannot record into " + file, e);
            } finally {
                engine.betweenFrames(() -> {
                    HostCallLog.record("audioRecorderDidFinishRecording");
                    engine.recordAnswer("recording-finished");
                    RecordManager.audioRecorderDidFinishRecording();
                });
            }
        });
    }

    // The microphone's bytes, or null when no microphone can be opened.
    private byte[] capture() {
        final DataLine.Info info = new DataLine.Info(TargetDataLine.class, FORMAT);
        if (!AudioSystem.isLineSupported(info)) {
            return null;
        }
        try (TargetDataLine line = (TargetDataLine) AudioSystem.getLine(info)) {
            line.open(FORMAT);
            line.start();
            final ByteArrayOutputStream out = new ByteArrayOutputStream();
            final byte[] buffer = new byte[4096];
            final long wanted = bytesFor(RECORD_MILLIS);
            while (out.size() < wanted) {
                final int got = line.read(buffer, 0, (int) Math.min(buffer.length, wanted - out.size()));
                if (got <= 0) {
                    break;
                }
                out.write(buffer, 0, got);
            }
            line.stop();
            return out.toByteArray();
        } catch (LineUnavailableException | IllegalArgumentException | SecurityException e) {
            HostLog.error("recorder: no microphone", e);
            return null;
        }
    }

    // Silence takes as long as a recording would, so the game's timing is the same either way.
    private void save(byte[] recorded) throws IOException {
        byte[] samples = recorded;
        if (samples == null) {
            samples = new byte[(int) bytesFor(RECORD_MILLIS)];
            try {
                Thread.sleep(RECORD_MILLIS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        Files.createDirectories(file.getParent());
        final long frames = samples.length / FORMAT.getFrameSize();
        try (AudioInputStream stream = new AudioInputStream(new ByteArrayInputStream(samples), FORMAT, frames)) {
            AudioSystem.write(stream, AudioFileFormat.Type.WAVE, file.toFile());
        }
    }

    private static long bytesFor(int millis) {
        return (long) (FORMAT.getFrameRate() * millis / 1000) * FORMAT.getFrameSize();
    }
}
