package com.zelkoria.english.winter;

import java.awt.image.BufferedImage;
import java.io.File;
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
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioSystem;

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
    private static final String CHANGE_STATE = "SKFollowRead::changeLionState";
    private static final String PLAYED = "播放结束";
    private static final List<String> RECORDER_CALLS =
        List.of("play", "startRecord", "audioPlayerDidFinishPlaying", "audioRecorderDidFinishRecording");
    private static final int WAITING = 4;
    // The opening instruction, page 1's word and a recording of a few seconds, played for real.
    private static final long ROUND_MILLIS = 30_000;
    private static final float DESIGN_HEIGHT = 768;
    private static final float READ_ITEM_X = 510;
    private static final float READ_ITEM_Y = 100;
    private static final float DOG_X = 336;
    private static final float DOG_Y = 211;
    private static final float RABBIT_X = 973;
    private static final float RABBIT_Y = 152;

    private static final String GATE_CASE = "gate-";
    private static final String MORE_APPS_OPENED = "host: more apps: the maker's page would open here";

    private static int failures;
    private static final List<String> hostLines = new java.util.concurrent.CopyOnWriteArrayList<>();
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
        captureHostLog();
        final Path writable = Files.createTempDirectory("winter-jni-test");
        try {
            final Path lastFrame = writable.resolve("last-frame.png");
            final List<String> options = new ArrayList<>(List.of("--library", args[0], "--assets", args[2],
                "--writable", writable.toString(), "--headless", "--skip-intro", "--quit-answer", "no"));
            if (args[3].equals("relative-assets")) {
                options.addAll(List.of("--screenshot", lastFrame.toString()));
            }
            if (args[3].startsWith(GATE_CASE)) {
                options.addAll(List.of("--gate-answer", args[3].substring(GATE_CASE.length())));
            }
            host = GameHost.start(HostOptions.parse(options.toArray(String[]::new)));
            if (args[3].equals("empty-host")) {
                endIntroWithoutHost();
            }
            check(waitFor(() -> "ZWMainScene".equals(onEngine(NativeProbe::runningLayer))),
                "the main menu runs once the intro has ended");
            switch (args[3]) {
                case "requests" -> requests(writable);
                case "missing" -> missingMethods();
                case "failing-host" -> failingHost();
                case "entry-points" -> entryPoints();
                case "threads" -> callbacksFromOtherThreads();
                case "relative-assets" -> relativeAssets(Path.of(args[2]), lastFrame);
                case "follow-read" -> followReadRoundTrip(writable);
                case "gate-right", "gate-wrong", "gate-cancel" -> parentalGate(writable, args[3].substring(GATE_CASE.length()));
                case "empty-host" -> emptyHost();
                case "late-reports" -> lateAndRepeatedReports();
                default -> throw new IllegalArgumentException("unknown case " + args[3]);
            }
            if (!args[3].equals("entry-points") && !args[3].equals("late-reports")) {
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

    // Both requests that leave the game meet the parental gate; only its right answer carries them out,
    // and the game goes on whatever the answer.
    private static void parentalGate(Path writable, String answer) throws Exception {
        final Path picture = writable.resolve("quobiabc.png");
        Files.write(picture, new byte[] {1, 2, 3});
        onEngine(() -> NativeProbe.callVoid("sendMSG_MoreAPPClick"));
        onEngine(() -> NativeProbe.callString("sendMSG_UpdateMediaImages", picture.toString()));
        final String outcome = answer.toUpperCase(java.util.Locale.ROOT);
        for (String request : List.of("more apps", "the media library")) {
            check(HostCallLog.await(call -> call.method().equals("parental gate")
                    && call.arguments().equals(List.of(request, outcome)), WAIT_MILLIS) != null,
                "the gate before " + request + " is answered " + answer);
        }
        final boolean right = answer.equals("right");
        check(Files.isRegularFile(writable.resolve("pictures").resolve("quobiabc.png")) == right,
            right ? "the picture enters the media library" : "the picture stays out of the media library");
        check(hostLines.contains(MORE_APPS_OPENED) == right,
            right ? "the maker's page opens" : "the maker's page stays closed");
        gameCarriesOn();
        check("ZWMainScene".equals(onEngine(NativeProbe::runningLayer)), "the game stays on the main menu");
    }

    // The host's own diagnostics, kept line by line while still going to standard error.
    private static void captureHostLog() {
        final java.io.PrintStream original = System.err;
        System.setErr(new java.io.PrintStream(new java.io.OutputStream() {
            private final java.io.ByteArrayOutputStream line = new java.io.ByteArrayOutputStream();

            @Override
            public synchronized void write(int b) {
                original.write(b);
                if (b == '\n') {
                    hostLines.add(line.toString(StandardCharsets.UTF_8));
                    line.reset();
                } else {
                    line.write(b);
                }
            }
        }, true, StandardCharsets.UTF_8));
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

    // The recorder's and the player's reports come from their own threads, and from any other
    // thread of the host; the follow-read screen takes them on the engine thread.
    private static void callbacksFromOtherThreads() throws Exception {
        openFollowRead(true);
        check(waitFor(() -> onEngine(NativeProbe::followReadState) == WAITING, ROUND_MILLIS),
            "the host's player and recorder bring the screen to waiting");
        final int before = reportsTaken();
        final Thread reporter = new Thread(() -> {
            RecordManager.audioPlayerDidFinishPlaying();
            RecordManager.audioRecorderDidFinishRecording();
        }, "test-reporter");
        reporter.start();
        reporter.join();
        check(waitFor(() -> reportsTaken() == before + 2),
            "both reports of another Java thread reach the screen");
        check(onEngine(NativeProbe::followReadState) == WAITING, "and in waiting they change nothing else");

        // The desktop player reports from its own thread even when the file cannot be played.
        onEngine(() -> NativeProbe.playFile("/nonexistent/voice.wav"));
        check(HostCallLog.await(call -> call.method().equals("audioPlayerDidFinishPlaying")
            && call.arguments().isEmpty() && countCalls("audioPlayerDidFinishPlaying") == 3, WAIT_MILLIS) != null,
            "the player reports the failed file too");
        check(waitFor(() -> reportsTaken() == before + 3), "and the screen hears it");
        check(NativeProbe.linesOffEngineThread(CHANGE_STATE) == 0, "no report runs on any other thread");
    }

    // The round trip of one page with each character, through the menus, as a child plays it.
    private static void followReadRoundTrip(Path writable) throws Exception {
        final int start = logLines().size();
        openFollowRead(true);
        check(onEngine(NativeProbe::followReadIsDog), "the dog reads");
        check(waitFor(() -> onEngine(NativeProbe::followReadState) == WAITING, ROUND_MILLIS),
            "the opening, page 1 and the recording run by themselves to waiting");
        final List<String> calls = HostCallLog.snapshot().stream()
            .filter(call -> RECORDER_CALLS.contains(call.method()))
            .map(call -> call.method() + " on " + call.thread())
            .toList();
        check(calls.equals(List.of("play on " + ENGINE, "audioPlayerDidFinishPlaying on winter-player",
                "play on " + ENGINE, "audioPlayerDidFinishPlaying on winter-player", "startRecord on " + ENGINE,
                "audioRecorderDidFinishRecording on winter-recorder")),
            "the host plays twice, records once, and reports each from its own thread: " + calls);
        final String output = writable.resolve("tempoutputwavfile.wav").toString();
        check(countCalls("play") == 2 && HostCallLog.snapshot().stream()
            .filter(call -> call.method().equals("play")).allMatch(call -> call.arguments().equals(List.of(output))),
            "both plays are of the changed voice");
        final List<String> lines = logLines().subList(start, logLines().size());
        final int opening = indexOf(lines, "followMe/audio/t10gendu.wav");
        final int firstPage = indexOf(lines, "voice name followMe/word/pubsnow.wav");
        check(opening >= 0 && firstPage > opening, "the opening instruction comes first, then page 1's word");
        check(countIn(lines, "needChange:0") == 2 && countIn(lines, "needChange:1") == 0,
            "both in the dog's low voice");
        check(countIn(lines, "Process Done!") == 2, "both voices are changed without an error");
        final AudioFormat format = AudioSystem.getAudioFileFormat(new File(output)).getFormat();
        check(format.getSampleRate() == 22050f && format.getChannels() == 1 && format.getSampleSizeInBits() == 16,
            "the changed voice is 22050 Hz mono 16-bit: " + format);
        check(NativeProbe.linesOffEngineThread(CHANGE_STATE) == 0, "the screen advanced on the engine thread only");

        host.engine().back();
        check(waitFor(() -> "SKFollowReadMenu".equals(onEngine(NativeProbe::runningLayer))),
            "Back in waiting returns to the menu");
        check(onEngine(NativeProbe::followReadState) == 0, "and no follow-read screen is left");

        final int rabbitStart = logLines().size();
        tap(RABBIT_X, RABBIT_Y);
        check(waitFor(() -> "SKFollowRead".equals(onEngine(NativeProbe::runningLayer))), "the rabbit opens the screen");
        check(!onEngine(NativeProbe::followReadIsDog), "the rabbit reads");
        check(waitFor(() -> onEngine(NativeProbe::followReadState) == WAITING, ROUND_MILLIS),
            "and reaches waiting the same way");
        final List<String> rabbitLines = logLines().subList(rabbitStart, logLines().size());
        check(countIn(rabbitLines, "needChange:1") == 2 && countIn(rabbitLines, "needChange:0") == 0,
            "in the rabbit's high voice");
        check(countCalls("startRecord") == 2, "the child is recorded again");

        host.engine().back();
        check(waitFor(() -> "SKFollowReadMenu".equals(onEngine(NativeProbe::runningLayer))), "back to the menu");
        host.engine().back();
        check(waitFor(() -> "ZWMainScene".equals(onEngine(NativeProbe::runningLayer))),
            "and Back there returns to the main menu");
    }

    // Run with a host activity and recorder that have no request methods at all.
    private static void endIntroWithoutHost() throws Exception {
        check(waitFor(() -> countFrom(0, MISSING) >= 1), "the intro request the host lacks is logged");
        check("".equals(onEngine(NativeProbe::runningLayer)), "and no scene runs before the intro's end");
        // The host's glue ends the intro itself when it has no player.
        onEngine(() -> {
            AndroidToolsForNative.nativePlayMovieEnd();
            return null;
        });
    }

    private record Visit(float x, float y, String layer, String back) {}

    // Every screen the main menu and the winter home open, tapped into and left with Back.
    private static final List<Visit> VISITS = List.of(
        new Visit(288, 100, "ZWSCFlashCard", "ZWMainScene"),
        new Visit(732, 100, "ECicehouseLayer", "ZWMainScene"),
        new Visit(952, 100, "ZWSCTest", "ZWMainScene"),
        new Visit(1160, 725, "ZWParentControlLayer", "ZWMainScene"),
        new Visit(640, 384, "ZWSnowHomeLayer", null),
        new Visit(415, 175, "ZWSCSkating", "ZWSnowHomeLayer"),
        new Visit(718, 425, "ECinhouseLayer", "ZWSnowHomeLayer"),
        new Visit(962, 303, "ZWDecoratSnowLayer", "ZWSnowHomeLayer"));

    private static void emptyHost() throws Exception {
        for (Visit visit : VISITS) {
            check(reach(visit.x(), visit.y(), visit.layer()), "the game opens " + visit.layer());
            if (visit.back() != null) {
                host.engine().back();
                check(waitFor(() -> visit.back().equals(onEngine(NativeProbe::runningLayer))),
                    "and Back returns to " + visit.back());
            }
        }
        host.engine().back();
        check(waitFor(() -> "ZWMainScene".equals(onEngine(NativeProbe::runningLayer))), "the winter home returns to the menu");

        // Back on the menu asks a host that cannot ask: logged, and the menu runs on.
        final int beforeQuit = logLines().size();
        host.engine().back();
        check(waitFor(() -> countFrom(beforeQuit, MISSING) == 1), "the quit question the host lacks is logged");
        gameCarriesOn();
        check("ZWMainScene".equals(onEngine(NativeProbe::runningLayer)), "and the menu keeps running");

        // No player: the voice is changed, its play request is logged, and no report will come.
        final int beforeRead = logLines().size();
        check(reach(READ_ITEM_X, READ_ITEM_Y, "SKFollowReadMenu"), "the game opens the follow-read menu");
        check(reach(DOG_X, DOG_Y, "SKFollowRead"), "and the follow-read screen");
        check(waitFor(() -> countFrom(beforeRead, "play file:") == 1 && countFrom(beforeRead, MISSING) >= 1),
            "the play request the recorder lacks is logged");
        gameCarriesOn();
        check(onEngine(NativeProbe::followReadState) != WAITING, "the screen stays where it waits for the player");
        check(HostCallLog.snapshot().isEmpty(), "nothing reached the host: " + HostCallLog.snapshot());
        check(countFrom(0, "threw") == 0, "and no call threw");
    }

    // Reports after the screen that asked has gone, reports nobody asked for, and answers repeated.
    private static void lateAndRepeatedReports() throws Exception {
        openFollowRead(true);
        check(waitFor(() -> onEngine(NativeProbe::followReadState) == WAITING, ROUND_MILLIS),
            "the dog's round runs to waiting");
        host.engine().back();
        check(waitFor(() -> "SKFollowReadMenu".equals(onEngine(NativeProbe::runningLayer))), "Back leaves the screen");
        final long changes = reportsTaken();
        final long plays = countCalls("play");
        final long played = countFrom(0, PLAYED);
        final Thread late = new Thread(() -> {
            RecordManager.audioPlayerDidFinishPlaying();
            RecordManager.audioRecorderDidFinishRecording();
            RecordManager.audioPlayerDidFinishPlaying();
        }, "test-late-reporter");
        late.start();
        late.join();
        onEngine(() -> {
            RecordManager.audioPlayerDidFinishPlaying();
            AndroidToolsForNative.nativeCancleCloseApp();
            AndroidToolsForNative.nativeCancleCloseApp();
            AndroidToolsForNative.nativePlayMovieEnd();
            return null;
        });
        check(waitFor(() -> countFrom(0, PLAYED) == played + 3), "the late reports reach the library");
        gameCarriesOn();
        check(reportsTaken() == changes, "no screen takes a report after it has gone");
        check("SKFollowReadMenu".equals(onEngine(NativeProbe::runningLayer)), "and the menu runs on");

        // The next screen runs its own round from the start, not advanced by the stale reports.
        tap(RABBIT_X, RABBIT_Y);
        check(waitFor(() -> onEngine(NativeProbe::followReadState) == WAITING, ROUND_MILLIS),
            "the rabbit's round runs to waiting");
        check(countCalls("play") == plays + 2 && countCalls("startRecord") == 2,
            "with its two plays and one recording, as a round has");

        // The quit answer twice in a row ends the game once.
        onEngine(() -> {
            AndroidToolsForNative.nativeCloseApp();
            AndroidToolsForNative.nativeCloseApp();
            return null;
        });
        check(host.engine().awaitEnd(WAIT_MILLIS), "nativeCloseApp twice ends the game");
        check(countCalls("sendMSG_UmengAnalytics") > 0 && HostCallLog.snapshot().stream()
            .filter(call -> call.method().equals("sendMSG_UmengAnalytics") && call.arguments().equals(List.of("SKFollowRead", 2)))
            .count() == 2, "each follow-read screen ends its page once");
    }

    // Taps until the layer runs: a screen may still be in its opening moves at the first tap.
    private static boolean reach(float x, float y, String layer) throws Exception {
        final long deadline = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < deadline) {
            tap(x, y);
            if (waitFor(() -> layer.equals(onEngine(NativeProbe::runningLayer)), 1000)) {
                return true;
            }
        }
        return false;
    }

    // From the main menu through item 2 and a tap on the character.
    private static void openFollowRead(boolean dog) throws Exception {
        tap(READ_ITEM_X, READ_ITEM_Y);
        check(waitFor(() -> "SKFollowReadMenu".equals(onEngine(NativeProbe::runningLayer))),
            "main menu item 2 opens the follow-read menu");
        tap(dog ? DOG_X : RABBIT_X, dog ? DOG_Y : RABBIT_Y);
        check(waitFor(() -> "SKFollowRead".equals(onEngine(NativeProbe::runningLayer))),
            "a tap on the character opens the follow-read screen");
    }

    // A tap at design coordinates; the window shows the design area 1:1 with y turned down.
    private static void tap(float x, float y) {
        host.engine().touch(NativeEngine.TOUCH_BEGAN, 0, x, DESIGN_HEIGHT - y);
        host.engine().touch(NativeEngine.TOUCH_ENDED, 0, x, DESIGN_HEIGHT - y);
    }

    private static int reportsTaken() {
        return (int) countFrom(0, CHANGE_STATE);
    }

    private static long countCalls(String method) {
        return HostCallLog.snapshot().stream().filter(call -> call.method().equals(method)).count();
    }

    private static long countIn(List<String> lines, String fragment) {
        return lines.stream().filter(l -> l.contains(fragment)).count();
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
        return waitFor(condition, WAIT_MILLIS);
    }

    private static boolean waitFor(Callable<Boolean> condition, long millis) throws Exception {
        final long deadline = System.currentTimeMillis() + millis;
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
