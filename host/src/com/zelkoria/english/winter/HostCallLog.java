package com.zelkoria.english.winter;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Predicate;

/**
 * An in-memory record of the calls between the library and the host, kept only when the system
 * property winter.host.record is true, so that a test in the same process can read what arrived,
 * with which arguments and on which thread.
 */
final class HostCallLog {
    private HostCallLog() {}

    /** One call: the method, its arguments and the thread it arrived on. */
    record Call(String method, List<Object> arguments, String thread) {
        @Override
        public String toString() {
            return method + arguments + " on " + thread;
        }
    }

    private static final boolean ENABLED = Boolean.getBoolean("winter.host.record");
    private static final List<Call> CALLS = new ArrayList<>();

    static void record(String method, Object... arguments) {
        if (!ENABLED) {
            return;
        }
        final Call call = new Call(method, Arrays.asList(arguments), Thread.currentThread().getName());
        synchronized (CALLS) {
            CALLS.add(call);
            CALLS.notifyAll();
        }
    }

    static List<Call> snapshot() {
        synchronized (CALLS) {
            return new ArrayList<>(CALLS);
        }
    }

    /** Waits until a recorded call matches; null when none did within the time. */
    static Call await(Predicate<Call> match, long timeoutMillis) throws InterruptedException {
        final long deadline = System.currentTimeMillis() + timeoutMillis;
        synchronized (CALLS) {
            while (true) {
                for (Call call : CALLS) {
                    if (match.test(call)) {
                        return call;
                    }
                }
                final long left = deadline - System.currentTimeMillis();
                if (left <= 0) {
                    return null;
                }
                CALLS.wait(left);
            }
        }
    }
}
