package com.zelkoria.english.winter;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.TimeUnit;

/**
 * The host's network check against the sample catalogue server, started as a person starts it:
 * every way of writing the server's address that the game's catalogue client accepts is accepted
 * here too. Prints each check; exits 1 when one failed.
 *
 * usage: CatalogueProbeTest CATALOGUE-SERVER
 */
final class CatalogueProbeTest {
    private static final String ANNOUNCE = "catalogue server: ";

    private static int failures;

    private CatalogueProbeTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: CatalogueProbeTest CATALOGUE-SERVER");
            System.exit(2);
        }
        readingOfTheSetting();
        final Process server = new ProcessBuilder(args[0]).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        try {
            final String announced = new BufferedReader(
                new InputStreamReader(server.getInputStream(), StandardCharsets.UTF_8)).readLine();
            check(announced != null && announced.startsWith(ANNOUNCE + "http://127.0.0.1:"),
                "the server announces its address: " + announced);
            if (announced != null && announced.startsWith(ANNOUNCE)) {
                probes(announced.substring(ANNOUNCE.length()));
            }
        } finally {
            server.destroy();
            server.waitFor(10, TimeUnit.SECONDS);
        }
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // The same cases the native client is held to, and the settings that mean no server.
    private static void readingOfTheSetting() {
        final String[][] cases = {
            {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
            {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
            {"127.0.0.1:8080", "http://127.0.0.1:8080"},
            {"127.0.0.1:8080//", "http://127.0.0.1:8080"},
            {"https://apps.example:8443/", "https://apps.example:8443"},
            {"", null},
            {null, null},
        };
        for (String[] c : cases) {
            check(Objects.equals(CatalogueProbe.baseUrl(c[0]), c[1]), "the setting " + c[0] + " reads as " + c[1]);
        }
    }

    private static void probes(String baseUrl) throws IOException {
        final String hostAndPort = baseUrl.substring("http://".length());
        for (String setting : List.of(baseUrl, baseUrl + "/", hostAndPort, hostAndPort + "/")) {
            check(new CatalogueProbe(setting).responds(), "--catalogue " + setting + " finds the server");
        }
        final int closed;
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            closed = socket.getLocalPort();
        }
        for (String setting : Arrays.asList("127.0.0.1:" + closed, "", null)) {
            check(!new CatalogueProbe(setting).responds(), "--catalogue " + setting + " finds no network");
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
}
