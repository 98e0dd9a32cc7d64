package com.zelkoria.english.winter;

import java.nio.file.Path;
import java.nio.file.Paths;

/** The command line of the desktop host. */
final class HostOptions {
    static final String USAGE = String.join("\n",
        "usage: java -jar winter-host.jar --library PATH [options]",
        "  --library PATH       libwinter.so to load (default: the winter.library system property)",
        "  --assets DIR         the asset tree (default: the working directory)",
        "  --writable DIR       where the game writes its files (default: ~/.local/share/com.zelkoria.english.winter)",
        "  --headless           no display: offscreen drawing, no dialogs, no sound devices",
        "  --skip-intro         start the game without the intro",
        "  --quit-answer yes|no the answer to the quit question when headless (default: no)",
        "  --frames N           stop after N frames",
        "  --seconds S          stop after S seconds",
        "  --catalogue URL      the app-catalogue server (e.g. http://127.0.0.1:8080, or 127.0.0.1:8080 for",
        "                       http): the network check asks it, the game fetches its catalogue and icons",
        "                       from it",
        "  --size WxH           the window size in pixels (default: 1280x768)",
        "  --screenshot FILE    with --headless: the last frame as a PNG file when the host stops",
        "  --gate-answer right|wrong|cancel",
        "                       the answer to the parental gate when headless (default: cancel)",
        "  --record FILE        write the session as a winter-runner script that replays it",
        "  --trace FILE         write the session's game events in winter-runner's trace format",
        "  --input FILE         touches and Back keys from a winter-runner script (tap, drag, back;",
        "                       clock or seed-second): for tests and automation",
        "  With --record, --trace or --input every frame advances the game by exactly 1/60 s and the",
        "  game's clock follows the frames, so that the runner replays the session frame for frame.");

    private Path library;
    private Path assets;
    private Path writable;
    private boolean headless;
    private boolean skipIntro;
    private boolean quitWhenHeadless;
    private long frameLimit;
    private double secondLimit;
    private String catalogueUrl;
    private Path screenshot;
    private ParentalGate.Outcome gateAnswer = ParentalGate.Outcome.CANCEL;
    private Path record;
    private Path trace;
    private Path input;
    private int width = 1280;
    private int height = 768;

    private HostOptions() {}

    /** Throws IllegalArgumentException naming what is wrong. */
    static HostOptions parse(String... args) {
        final HostOptions options = new HostOptions();
        final String libraryProperty = System.getProperty("winter.library");
        if (libraryProperty != null && !libraryProperty.isEmpty()) {
            options.library = Paths.get(libraryProperty);
        }
        for (int i = 0; i < args.length; ++i) {
            final String arg = args[i];
            switch (arg) {
                case "--headless" -> options.headless = true;
                case "--skip-intro" -> options.skipIntro = true;
                case "--library" -> options.library = Paths.get(value(args, ++i, arg));
                case "--assets" -> options.assets = Paths.get(value(args, ++i, arg));
                case "--writable" -> options.writable = Paths.get(value(args, ++i, arg));
                case "--catalogue" -> options.catalogueUrl = value(args, ++i, arg);
                case "--quit-answer" -> options.quitWhenHeadless = yesOrNo(value(args, ++i, arg));
                case "--frames" -> options.frameLimit = positiveLong(value(args, ++i, arg), arg);
                case "--seconds" -> options.secondLimit = positiveDouble(value(args, ++i, arg), arg);
                case "--size" -> options.size(value(args, ++i, arg));
                case "--screenshot" -> options.screenshot = Paths.get(value(args, ++i, arg));
                case "--gate-answer" -> options.gateAnswer = gateAnswer(value(args, ++i, arg));
                case "--record" -> options.record = Paths.get(value(args, ++i, arg));
                case "--trace" -> options.trace = Paths.get(value(args, ++i, arg));
                case "--input" -> options.input = Paths.get(value(args, ++i, arg));
                default -> throw new IllegalArgumentException("unknown option " + arg);
            }
        }
        if (options.library == null) {
            throw new IllegalArgumentException("--library PATH is required");
        }
        if (options.writable == null) {
            options.writable = defaultWritableDirectory();
        }
        return options;
    }

    Path library() {
        return library;
    }

    /** Null: the engine's default. */
    Path assets() {
        return assets;
    }

    Path writableDirectory() {
        return writable;
    }

    boolean headless() {
        return headless;
    }

    boolean skipIntro() {
        return skipIntro;
    }

    boolean quitWhenHeadless() {
        return quitWhenHeadless;
    }

    /** 0: no limit. */
    long frameLimit() {
        return frameLimit;
    }

    /** 0: no limit. */
    double secondLimit() {
        return secondLimit;
    }

    /** Null when no catalogue server is configured. */
    String catalogueUrl() {
        return catalogueUrl;
    }

    /** Null when no screenshot is wanted. */
    Path screenshot() {
        return screenshot;
    }

    ParentalGate.Outcome gateAnswer() {
        return gateAnswer;
    }

    /** Null when the session is not to be recorded as a script. */
    Path record() {
        return record;
    }

    /** Null when no trace is wanted. */
    Path trace() {
        return trace;
    }

    /** Null when input comes from the window only. */
    Path input() {
        return input;
    }

    /** Whether frames are fixed steps of the game's interval on a clock that follows them. */
    boolean fixedSteps() {
        return record != null || trace != null || input != null;
    }

    int width() {
        return width;
    }

    int height() {
        return height;
    }

    /** Whether the host may open windows and dialogs. */
    boolean hasDisplay() {
        return !headless && !java.awt.GraphicsEnvironment.isHeadless();
    }

    // The engine's own default, so that the host's files land beside the game's.
    private static Path defaultWritableDirectory() {
        final String dataHome = System.getenv("XDG_DATA_HOME");
        final Path base = dataHome != null && !dataHome.isEmpty()
            ? Paths.get(dataHome)
            : Paths.get(System.getProperty("user.home"), ".local", "share");
        return base.resolve("com.zelkoria.english.winter");
    }

    private void size(String text) {
        final String[] parts = text.split("x");
        if (parts.length != 2) {
            throw new IllegalArgumentException("--size wants WxH, not " + text);
        }
        width = (int) positiveLong(parts[0], "--size");
        height = (int) positiveLong(parts[1], "--size");
    }

    private static String value(String[] args, int index, String option) {
        if (index >= args.length) {
            throw new IllegalArgumentException(option + " needs a value");
        }
        return args[index];
    }

    private static boolean yesOrNo(String text) {
        return switch (text) {
            case "yes" -> true;
            case "no" -> false;
            default -> throw new IllegalArgumentException("--quit-answer wants yes or no, not " + text);
        };
    }

    private static ParentalGate.Outcome gateAnswer(String text) {
        return switch (text) {
            case "right" -> ParentalGate.Outcome.RIGHT;
            case "wrong" -> ParentalGate.Outcome.WRONG;
            case "cancel" -> ParentalGate.Outcome.CANCEL;
            default -> throw new IllegalArgumentException("--gate-answer wants right, wrong or cancel, not " + text);
        };
    }

    private static long positiveLong(String text, String option) {
        try {
            final long value = Long.parseLong(text);
            if (value > 0 && value <= Integer.MAX_VALUE) {
                return value;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException(option + " wants a positive whole number, not " + text);
    }

    private static double positiveDouble(String text, String option) {
        try {
            final double value = Double.parseDouble(text);
            if (value > 0 && Double.isFinite(value)) {
                return value;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException(option + " wants a positive number, not " + text);
    }
}
