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

    /** A null url: no server configured, so no network to speak of. */
    CatalogueProbe(String url) {
        this.url = url;
    }

    synchronized boolean responds() {
        if (url == null || url.isEmpty()) {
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
