package com.zelkoria.english.winter;

import java.util.ArrayList;
import java.util.List;

/**
 * The host's --input: the runner's script lines it reads, the ones it refuses, and the frames its
 * touches land on, which must be the runner's. Exits 1 on a failed check.
 */
final class InputScriptTest {
    private static final double FRAME = 1.0 / 60;
    private static int failures;

    private InputScriptTest() {}

    public static void main(String[] args) {
        final Object[][] starts = {
            {"clock 2016-12-24T10:00:00Z", 1482573600L},
            {"clock 2016-12-24T10:00", 1482573600L},
            {"clock 2016-12-24", 1482537600L},
            {"clock 2016-12-24T18:00:00+08:00", 1482573600L},
            {"seed-second 1450000000", 1450000000L},
            {"# no start", InputScript.DEFAULT_START},
        };
        for (Object[] start : starts) {
            final long read = InputScript.parse("s", start[0] + "\nat 1 back\n").start();
            check(read == (Long) start[1], "'" + start[0] + "' starts at " + start[1] + ", read " + read);
        }
        final String[][] refused = {
            {"at 1 host movie-end", "s:1: the host plays only tap, drag and back"},
            {"at 1 shot a.png", "s:1: the host plays only"},
            {"at 1 tap 5", "s:1: tap wants X Y"},
            {"at 2 back\nat 1 back", "s:2: the time 1 is out of order"},
            {"at 1 drag 1 2 3 4 0", "s:1: drag wants a positive"},
            {"at 1 back\nclock 2016-12-24", "s:2: clock comes once"},
            {"clock 2016-13-01", "s:1: clock wants a date"},
            {"wait 3", "s:1: expected clock"},
        };
        for (String[] bad : refused) {
            String message = "";
            try {
                InputScript.parse("s", bad[0]);
            } catch (IllegalArgumentException e) {
                message = e.getMessage();
            }
            check(message.startsWith(bad[1]), "'" + bad[0] + "' is refused: " + message);
        }
        schedule();
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // As the runner: an event after round(T * 60) frames, a tap released a frame later, a drag
    // moving once a frame and released right after its last move, a later event waiting for it.
    private static void schedule() {
        final InputScript script = InputScript.parse("s",
            "at 1 tap 10 20\nat 1 drag 0 0 30 60 0.05\nat 1.02 back\nat 2 back\n");
        final ScriptedTouches touches = new ScriptedTouches(script, FRAME);
        final List<String> delivered = new ArrayList<>();
        final long[] frame = {0};
        final ScriptedTouches.Target target = new ScriptedTouches.Target() {
            @Override
            public void touch(int phase, int id, float x, float y) {
                delivered.add(frame[0] + ":" + phase + "@" + (int) x + "," + (int) y);
            }

            @Override
            public void back() {
                delivered.add(frame[0] + ":back");
            }
        };
        for (frame[0] = 0; frame[0] <= 130; ++frame[0]) {
            touches.deliver(frame[0], target);
        }
        final List<String> expected = List.of("60:0@10,20", "61:2@10,20", "61:0@0,0", "62:1@10,20", "63:1@20,40",
            "64:1@30,60", "64:2@30,60", "64:back", "120:back");
        check(delivered.equals(expected), "touches land on the runner's frames: " + delivered);
    }

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) {
            ++failures;
        }
    }
}
