package com.zelkoria.english.winter;

import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.time.Duration;

/** The network check: whether the app-catalogue server answers at all within a second. */
final class CatalogueProbe {
    static final Duration TIMEOUT = Duration.ofSeconds(1);

    private final String url;
    private HttpClient client;

    /** A null or empty setting: no server configured, so no network to speak of. */
    CatalogueProbe(String setting) {
        this.url = baseUrl(setting);
    }

    /**
     * The server's address as the game's catalogue client reads the same setting: trailing slashes
     * are ignored and a bare host ("127.0.0.1:8080") is spoken to over plain http. Null for none.
     */
    static String baseUrl(String setting) {
        if (setting == null || setting.isEmpty()) {
            return null;
        }
        String address = setting;
        while (address.endsWith("/")) {
            address = address.substring(0, address.length() - 1);
        }
        return address.contains("://") ? address : "http://" + address;
    }

    synchronized boolean responds() {
        if (url == null) {
            return false;
        }
        try {
            if (client == null) {
                client = HttpClient.newBuilder().connectTimeout(TIMEOUT).build();
            }
            final HttpRequest request = HttpRequest.newBuilder(URI.create(url))
                .timeout(TIMEOUT)
                .method("HEAD", HttpRequest.BodyPublishers.noBody())
                .build();
            // Any status is an answer: the server is there.
            client.send(request, HttpResponse.BodyHandlers.discarding());
            return true;
        } catch (IOException | IllegalArgumentException e) {
            return false;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }
}
