package com.zelkoria.english.winter;

/** The host's diagnostics, on standard error beside the library's own log. */
final class HostLog {
    private HostLog() {}

    static void info(String line) {
        System.err.println("host: " + line);
    }

    static void error(String line, Throwable cause) {
        System.err.println("host: " + line + ": " + cause);
    }
}
