package com.zelkoria.english.winter;

import java.util.function.Consumer;
import java.util.function.Predicate;

/**
 * The running desktop host: loads the library, owns the engine thread and the services behind the
 * host requests. One per process; the static request methods of the host classes reach it through
 * {@link #request} and {@link #query}.
 */
final class GameHost {
    private static volatile GameHost current;

    private final HostOptions options;
    private final EngineThread engine;
    private final IntroPlayer intro;
    private final QuitPrompt quitPrompt;
    private final AnalyticsLog analytics;
    private final MediaLibrary media;
    private final ParentalGate gate;
    private final CatalogueProbe catalogue;
    private final SoundRecorder recorder;
    private final SoundPlayer player;

    private GameHost(HostOptions options) {
        this.options = options;
        this.engine = new EngineThread(options);
        this.intro = new IntroPlayer(options, engine);
        this.quitPrompt = new QuitPrompt(options, engine);
        this.analytics = new AnalyticsLog(options.writableDirectory().resolve("analytics.jsonl"));
        this.media = new MediaLibrary(options.writableDirectory().resolve("pictures"));
        this.gate = new ParentalGate(options);
        this.catalogue = new CatalogueProbe(options.catalogueUrl());
        this.recorder = new SoundRecorder(options.writableDirectory().resolve("recording.wav"), options.headless(),
            engine);
        this.player = new SoundPlayer(options.headless(), engine);
    }

    /** Loads the library and starts the game on its engine thread. */
    static GameHost start(HostOptions options) {
        System.load(options.library().toAbsolutePath().toString());
        final GameHost host = new GameHost(options);
        current = host;
        host.engine.start();
        return host;
    }

    /** Runs a host request of the library; a request without a running host is logged and dropped. */
    static void request(String method, Consumer<GameHost> action, Object... arguments) {
        HostCallLog.record(method, arguments);
        final GameHost host = current;
        if (host == null) {
            HostLog.info(method + ": no host is running");
            return;
        }
        host.trace(method, arguments);
        try {
            action.accept(host);
        } catch (RuntimeException e) {
            // Never let an exception travel back into native code.
            HostLog.error(method + " failed", e);
        }
    }

    /** As {@link #request}, for the requests that answer; false when the answer cannot be had. */
    static boolean query(String method, Predicate<GameHost> action) {
        HostCallLog.record(method);
        final GameHost host = current;
        if (host == null) {
            return false;
        }
        host.trace(method);
        try {
            final boolean answer = action.test(host);
            HostCallLog.record(method + " answered", answer);
            if (HostRequest.named(method) == HostRequest.NETWORK) {
                host.engine.recordNetwork(answer);
            }
            return answer;
        } catch (RuntimeException e) {
            HostLog.error(method + " failed", e);
            return false;
        }
    }

    // Into the session's trace, as the request arrives; a method the host table lacks is not traced.
    private void trace(String method, Object... arguments) {
        final HostRequest request = HostRequest.named(method);
        if (request != null) {
            engine.traceRequest(request, arguments);
        }
    }

    EngineThread engine() {
        return engine;
    }

    HostOptions options() {
        return options;
    }

    /** Waits until the engine has ended; false when it could not start. */
    boolean awaitEnd() {
        return engine.awaitEnd();
    }

    void playIntro() {
        intro.play();
    }

    void askToQuit() {
        quitPrompt.ask();
    }

    void analytics(String name, int kind) {
        analytics.append(name, kind);
    }

    void addMediaImage(String path) {
        gate.ask("the media library", () -> media.add(path));
    }

    void openMoreApps() {
        gate.ask("more apps", () -> HostLog.info("more apps: the maker's page would open here"));
    }

    boolean isNetworkOk() {
        return catalogue.responds();
    }

    void startRecording() {
        recorder.record();
    }

    void play(String path) {
        player.play(path);
    }
}
