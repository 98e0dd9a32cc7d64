package com.zelkoria.english.winter;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/** The desktop's analytics service: each record becomes one JSON line {"name":..., "kind":...}. */
final class AnalyticsLog {
    private final Path file;

    AnalyticsLog(Path file) {
        this.file = file;
    }

    synchronized void append(String name, int kind) {
        final String line = "{\"name\":" + Json.quote(name) + ",\"kind\":" + kind + "}\n";
        try {
            Files.createDirectories(file.getParent());
            Files.writeString(file, line, StandardCharsets.UTF_8, StandardOpenOption.CREATE,
                StandardOpenOption.APPEND);
        } catch (IOException e) {
            HostLog.error("analytics: cannot write " + file, e);
        }
    }
}
