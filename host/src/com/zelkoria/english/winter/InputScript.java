package com.zelkoria.english.winter;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.DateTimeException;
import java.time.LocalDate;
import java.time.LocalTime;
import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The part of a winter-runner script the desktop host can play as input (--input): the start
 * ("clock DATE" or "seed-second N") and timed taps, drags and Back keys at design coordinates.
 * The host answers its own questions, so host, network, shot and background lines are refused.
 * The lines mean what they mean to the runner (see its README section).
 */
final class InputScript {
    /** The runner's start when a script names none: 2016-01-01T00:00:00Z. */
    static final long DEFAULT_START = 1451606400L;
    private static final double LONGEST_SECONDS = 3600;
    private static final Pattern DATE =
        Pattern.compile("(\\d{4}-\\d{2}-\\d{2})(?:T(\\d{2}:\\d{2}(?::\\d{2})?))?(Z|[+-]\\d{2}:\\d{2})?");

    sealed interface Action permits Tap, Drag, Back {}

    record Tap(float x, float y) implements Action {}

    record Drag(float fromX, float fromY, float toX, float toY, double seconds) implements Action {}

    record Back() implements Action {}

    record Event(double at, Action action) {}

    private final long start;
    private final List<Event> events;

    private InputScript(long start, List<Event> events) {
        this.start = start;
        this.events = List.copyOf(events);
    }

    /** Seconds since 1970 the session starts at. */
    long start() {
        return start;
    }

    /** By time, in the order written among equal times. */
    List<Event> events() {
        return events;
    }

    /** Throws IllegalArgumentException naming the file and line of the first bad line. */
    static InputScript read(Path file) throws IOException {
        return parse(file.toString(), Files.readString(file, StandardCharsets.UTF_8));
    }

    static InputScript parse(String name, String text) {
        Long start = null;
        final List<Event> events = new ArrayList<>();
        final String[] lines = text.split("\n", -1);
        for (int i = 0; i < lines.length; ++i) {
            final String line = lines[i].replaceFirst("#.*", "").strip();
            if (line.isEmpty()) {
                continue;
            }
            final String[] words = line.split("\\s+");
            final String where = name + ":" + (i + 1) + ": ";
            try {
                if (words[0].equals("clock") || words[0].equals("seed-second")) {
                    if (start != null || !events.isEmpty() || words.length != 2) {
                        throw new IllegalArgumentException(words[0] + " comes once, with one value, before the first at");
                    }
                    start = words[0].equals("clock") ? date(words[1]) : Long.parseLong(words[1]);
                } else if (words[0].equals("at") && words.length >= 3) {
                    final double at = Double.parseDouble(words[1]);
                    final double last = events.isEmpty() ? 0 : events.get(events.size() - 1).at();
                    if (!(at >= last && at <= LONGEST_SECONDS)) {
                        throw new IllegalArgumentException("the time " + words[1] + " is out of order or range");
                    }
                    events.add(new Event(at, action(words)));
                } else {
                    throw new IllegalArgumentException("expected clock, seed-second or at T ACTION");
                }
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException(where + "not a number: " + e.getMessage(), e);
            } catch (IllegalArgumentException e) {
                throw new IllegalArgumentException(where + e.getMessage(), e);
            }
        }
        return new InputScript(start == null ? DEFAULT_START : start, events);
    }

    private static Action action(String[] words) {
        final int arguments = words.length - 3;
        return switch (words[2]) {
            case "tap" -> {
                expect(arguments == 2, "tap wants X Y");
                yield new Tap(Float.parseFloat(words[3]), Float.parseFloat(words[4]));
            }
            case "drag" -> {
                expect(arguments == 5, "drag wants X1 Y1 X2 Y2 SECONDS");
                final double seconds = Double.parseDouble(words[7]);
                expect(seconds > 0 && seconds <= LONGEST_SECONDS, "drag wants a positive number of seconds");
                yield new Drag(Float.parseFloat(words[3]), Float.parseFloat(words[4]), Float.parseFloat(words[5]),
                    Float.parseFloat(words[6]), seconds);
            }
            case "back" -> {
                expect(arguments == 0, "back takes no arguments");
                yield new Back();
            }
            default -> throw new IllegalArgumentException(
                "the host plays only tap, drag and back; '" + words[2] + "' is the runner's alone");
        };
    }

    private static void expect(boolean ok, String message) {
        if (!ok) {
            throw new IllegalArgumentException(message);
        }
    }

    // The runner's forms: YYYY-MM-DD, then THH:MM or THH:MM:SS, then Z or +HH:MM / -HH:MM; UTC without zone.
    private static long date(String text) {
        final Matcher match = DATE.matcher(text);
        expect(match.matches(), "clock wants a date such as 2016-01-01T00:00:00Z, not " + text);
        try {
            final LocalTime time = match.group(2) == null ? LocalTime.MIDNIGHT : LocalTime.parse(match.group(2));
            final ZoneOffset zone = match.group(3) == null ? ZoneOffset.UTC : ZoneOffset.of(match.group(3));
            return OffsetDateTime.of(LocalDate.parse(match.group(1)), time, zone).toEpochSecond();
        } catch (DateTimeException e) {
            throw new IllegalArgumentException("clock wants a date such as 2016-01-01T00:00:00Z, not " + text, e);
        }
    }
}
