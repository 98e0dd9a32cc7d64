package com.zelkoria.english.winter;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;

/** The desktop's media store: a saved picture is copied into a pictures folder of its own. */
final class MediaLibrary {
    private final Path folder;

    MediaLibrary(Path folder) {
        this.folder = folder;
    }

    void add(String path) {
        HostLog.info("media image: " + path);
        if (path == null || path.isEmpty()) {
            return;
        }
        final Path source = Paths.get(path);
        final Path name = source.getFileName();
        if (name == null || !Files.isRegularFile(source)) {
            HostLog.info("media image: no picture at " + path);
            return;
        }
        try {
            Files.createDirectories(folder);
            Files.copy(source, folder.resolve(name), StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            HostLog.error("media image: cannot copy " + path, e);
        }
    }
}
