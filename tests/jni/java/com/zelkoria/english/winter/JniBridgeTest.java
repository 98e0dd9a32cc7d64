package com.zelkoria.english.winter;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * The library inside a real JVM with the desktop host's classes: one case per run, named on the
 * command line. Prints each check; exits 1 when one failed.
 *
 * usage: JniBridgeTest LIBWINTER PROBE ASSETS CASE
 */
final class JniBridgeTest {
    private static final long WAIT_MILLIS = 10_000;
    private static final String ENGINE = EngineThread.NAME;
    private static final String MISSING = "jni:此方法不存在";
    private static final String NOT_RUN = "jni:没有执行";
    private static final String INTEGER_DONE = "执行完毕！";
    private static final String MOVIE_END = "########ANDROIDPlayMovie  removeMoviePlayer";

    private static int failures;
    private static GameHost host;

    private JniBridgeTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: JniBridgeTest LIBWINTER PROBE ASSETS CASE");
            System.exit(2);
        }
        // The library first, so that its load hook runs with this class loader; the probe links it.
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        System.load(Path.of(args[1]).toAbsolutePath().toString());
        NativeProbe.captureLog();
        final Path writable = Files.createTempDirectory("winter-jni-test");
        try {
            final Path lastFrame = writable.resolve("last-frame.png");
            final List<String> options = new ArrayList<>(List.of("--library", args[0], "--assets", args[2],
                "--writable", writable.toString(), "--headless", "--skip-intro", "--quit-answer", "no"));
            if (args[3].equals("relative-assets")) {
                options.addAll(List.of("--screenshot", lastFrame.toString()));
            }
            host = GameHost.start(HostOptions.parse(options.toArray(String[]::new)));
            check(waitFor(() -> "ZWMainScene".equals(onEngine(NativeProbe::runningLayer))),
                "the main menu runs once the intro has ended");
            switch (args[3]) {
                case "requests" -> requests(writable);
                case "missing" -> missingMethods();
                case "failing-host" -> failingHost();
                case "entry-points" -> entryPoints();
                case "threads" -> callbacksFromOtherThreads();
                case "relative-assets" -> relativeAssets(Path.of(args[2]), lastFrame);
                default -> throw new IllegalArgumentException("unknown case " + args[3]);
            }
            if (!args[3].equals("entry-points")) {
                host.engine().stop();
            }
            check(host.engine().awaitEnd(WAIT_MILLIS), "the engine ends and is destroyed");
        } finally {
            deleteTree(writable);
        }
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // Every request of the host table reaches the host with its arguments, on the engine thread.
    private static void requests(Path writable) throws Exception {
        expectCall("sendMSG_PlayVedio", List.of());
        expectCall("sendMSG_UmengAnalytics", List.of("ZWMainScene", 1));
        check(waitFor(() -> fileContains(writable.resolve("analytics.jsonl"), "{\"name\":\"ZWMainScene\",\"kind\":1}")),
            "the page start is appended to the analytics file");

        onEngine(() -> NativeProbe.sendAnalytics("unit_ClickFlashCard", 0));
        expectCall("sendMSG_UmengAnalytics", List.of("unit_ClickFlashCard", 0));
        onEngine(() -> NativeProbe.sendAnalytics("ZWMainScene", 2));
        expectCall("sendMSG_UmengAnalytics", List.of("ZWMainScene", 2));

        onEngine(() -> NativeProbe.callVoid("sendMSG_MoreAPPClick"));
        expectCall("sendMSG_MoreAPPClick", List.of());

        final String picture = writable.resolve("雪人").resolve("quobiabc.png").toString();
        onEngine(() -> NativeProbe.callString("sendMSG_UpdateMediaImages", picture));
        expectCall("sendMSG_UpdateMediaImages", List.of(picture));

        // No catalogue server is configured, so the host reports no network.
        check(!onEngine(() -> NativeProbe.callBool("isNetWorkOk")), "isNetWorkOk returns the host's false");
        expectCall("isNetWorkOk", List.of());

        onEngine(() -> NativeProbe.callVoid("sendMSG_ColoseAPPDialog"));
        expectCall("sendMSG_ColoseAPPDialog", List.of());
        check(HostCallLog.await(call -> call.method().equals("nativeCancleCloseApp"), WAIT_MILLIS) != null,
            "the quit question is answered through nativeCancleCloseApp");

        onEngine(NativeProbe::startRecording);
        expectCall("startRecord", List.of());
        final String voice = writable.resolve("tempoutputwavfile.wav").toString();
        onEngine(() -> NativeProbe.playFile(voice));
        expectCall("play", List.of(voice));
        gameCarriesOn();
    }

    private static void missingMethods() throws Exception {
        final int before = logLines().size();
        onEngine(() -> NativeProbe.callVoid("sendMSG_NoSuchRequest"));
        onEngine(() -> NativeProbe.callString("sendMSG_NoSuchRequest", "text"));
        final boolean answer = onEngine(() -> NativeProbe.callBool("sendMSG_NoSuchRequest"));
        check(!answer, "a missing boolean method answers false");
        check(countFrom(before, MISSING) == 3, "each missing void, String and boolean method logs " + MISSING);

        // The integer wrapper looks for "(I)V": a method of that name with another signature is missing too.
        final int integerStart = logLines().size();
        onEngine(() -> NativeProbe.callInteger("sendMSG_PlayVedio", 7));
        final List<String> lines = logLines().subList(integerStart, logLines().size());
        final int notRun = indexOf(lines, NOT_RUN);
        check(notRun >= 0, "the integer wrapper logs " + NOT_RUN);
        check(notRun >= 0 && indexOf(lines.subList(notRun, lines.size()), INTEGER_DONE) > 0,
            "and then its completion line");
        check(HostCallLog.snapshot().stream().noneMatch(call -> call.method().equals("sendMSG_NoSuchRequest")),
            "nothing reaches the host");
        check(HostCallLog.snapshot().stream().filter(call -> call.method().equals("sendMSG_PlayVedio")).count() == 1,
            "the void method of that name is not called instead");

        onEngine(() -> NativeProbe.callVoid("sendMSG_MoreAPPClick"));
        expectCall("sendMSG_MoreAPPClick", List.of());
        gameCarriesOn();
    }

    // Run with the failing host activity ahead of the desktop host's.
    private static void failingHost() throws Exception {
        onEngine(() -> NativeProbe.sendAnalytics("unit_ClickFlashCard", 0));
        check(HostCallLog.snapshot().stream().noneMatch(call -> call.method().equals("sendMSG_UmengAnalytics")),
            "no analytics record reaches the host, not even the page start");
        check(countFrom(0, "jni:") == 0, "a missing analytics method logs nothing");
        expectCall("sendMSG_PlayVedio", List.of());

        // Requests that throw: the exception stays in Java, the JNI checker sees no call made with it
        // pending, and the boolean one answers false.
        onEngine(() -> NativeProbe.callVoid("sendMSG_MoreAPPClick"));
        check(countFrom(0, "jni: sendMSG_MoreAPPClick threw; the game carries on") == 1,
            "a request that throws is logged");
        check(!onEngine(() -> NativeProbe.callBool("isNetWorkOk")), "a network check that throws answers false");
        check(countFrom(0, "jni: isNetWorkOk threw; the game carries on") == 1, "and is logged");
        gameCarriesOn();
    }

    private static void entryPoints() throws Exception {
        check(countFrom(0, MOVIE_END) == 1, "nativePlayMovieEnd logs " + MOVIE_END);
        // A second end of the intro changes nothing.
        onEngine(() -> {
            AndroidToolsForNative.nativePlayMovieEnd();
            return null;
        });
        check(countFrom(0, MOVIE_END) == 2, "a second nativePlayMovieEnd logs again");
        gameCarriesOn();
        check("ZWMainScene".equals(onEngine(NativeProbe::runningLayer)), "and the main menu keeps running");
        check(HostCallLog.snapshot().stream().filter(call -> call.method().equals("sendMSG_UmengAnalytics")).count() == 1,
            "with one page start only");

        // Back on the main menu asks the host; the headless answer is "stay".
        host.engine().back();
        expectCall("sendMSG_ColoseAPPDialog", List.of());
        check(HostCallLog.await(call -> call.method().equals("nativeCancleCloseApp"), WAIT_MILLIS) != null,
            "the host answers through nativeCancleCloseApp");
        gameCarriesOn();

        onEngine(() -> {
            AndroidToolsForNative.nativeCloseApp();
            return null;
        });
        check(host.engine().awaitEnd(WAIT_MILLIS), "nativeCloseApp ends the game");
        expectCall("sendMSG_UmengAnalytics", List.of("ZWMainScene", 2));
    }

    // The recorder's and the player's reports come from their own threads; the game takes them on
    // its engine thread.
    private static void callbacksFromOtherThreads() throws Exception {
        onEngine(() -> {
            NativeProbe.installFollowReadScreen();
            return null;
        });
        final Thread reporter = new Thread(() -> {
            RecordManager.audioPlayerDidFinishPlaying();
            RecordManager.audioRecorderDidFinishRecording();
        }, "test-reporter");
        reporter.start();
        reporter.join();
        check(waitFor(() -> NativeProbe.reportsOnEngineThread() == 2),
            "both reports of another Java thread reach the screen on the engine thread");

        // The desktop player reports from its own thread even when the file cannot be played.
        onEngine(() -> NativeProbe.playFile("/nonexistent/voice.wav"));
        check(HostCallLog.await(call -> call.method().equals("audioPlayerDidFinishPlaying")
            && call.thread().equals("winter-player"), WAIT_MILLIS) != null, "the player reports from its thread");
        check(waitFor(() -> NativeProbe.reportsOnEngineThread() == 3), "and the screen hears it on the engine thread");
        check(NativeProbe.reportsElsewhere() == 0, "no report runs on any other thread");
    }

    // Started from a working directory of the test's choosing with the asset root relative to it.
    private static void relativeAssets(Path assets, Path lastFrame) throws Exception {
        check(!assets.isAbsolute(), "the asset root " + assets + " is relative");
        gameCarriesOn();
        check(countFrom(0, "not found") == 0 && countFrom(0, "cannot read") == 0, "no asset is missing");
        host.engine().stop();
        check(host.engine().awaitEnd(WAIT_MILLIS), "the engine ends");
        final BufferedImage frame = Files.isRegularFile(lastFrame) ? ImageIO.read(lastFrame.toFile()) : null;
        check(frame != null && litPixels(frame) > frame.getWidth() * frame.getHeight() / 2,
            "the last frame shows the menu, not a black screen");
    }

    private static long litPixels(BufferedImage image) {
        long lit = 0;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                if ((image.getRGB(x, y) & 0xFFFFFF) != 0) {
                    ++lit;
                }
            }
        }
        return lit;
    }

    private static void gameCarriesOn() throws Exception {
        final long frames = host.engine().frames();
        check(waitFor(() -> host.engine().frames() > frames + 5), "the game carries on");
    }

    private static void expectCall(String method, List<Object> arguments) throws InterruptedException {
        final HostCallLog.Call call = HostCallLog.await(
            c -> c.method().equals(method) && c.arguments().equals(arguments), WAIT_MILLIS);
        check(call != null, method + arguments + " reaches the host; seen: " + (call == null ? HostCallLog.snapshot() : ""));
        check(call != null && call.thread().equals(ENGINE), method + " arrives on the engine thread");
    }

    private static <T> T onEngine(Callable<T> work) throws Exception {
        final CompletableFuture<T> result = new CompletableFuture<>();
        host.engine().post(() -> {
            try {
                result.complete(work.call());
            } catch (Throwable e) {
                result.completeExceptionally(e);
            }
        });
        return result.get(WAIT_MILLIS, TimeUnit.MILLISECONDS);
    }

    private static void onEngine(Runnable work) throws Exception {
        onEngine(() -> {
            work.run();
            return null;
        });
    }

    private static boolean waitFor(Callable<Boolean> condition) throws Exception {
        final long deadline = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < deadline) {
            if (condition.call()) {
                return true;
            }
            Thread.sleep(20);
        }
        return false;
    }

    private static List<String> logLines() {
        final List<String> lines = new ArrayList<>();
        for (byte[] line : NativeProbe.logLines()) {
            lines.add(new String(line, StandardCharsets.UTF_8));
        }
        return lines;
    }

    private static long countFrom(int start, String fragment) {
        final List<String> lines = logLines();
        return lines.subList(Math.min(start, lines.size()), lines.size()).stream().filter(l -> l.contains(fragment)).count();
    }

    private static int indexOf(List<String> lines, String fragment) {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.get(i).contains(fragment)) {
                return i;
            }
        }
        return -1;
    }

    private static boolean fileContains(Path file, String line) {
        try {
            return Files.isRegularFile(file) && Files.readAllLines(file, StandardCharsets.UTF_8).contains(line);
        } catch (IOException e) {
            return false;
        }
    }

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) {
                Files.deleteIfExists(path);
            }
        }
    }
}
