// winter-catalogue-server: a sample app-catalogue server on 127.0.0.1 for running the game with
// real icons on its more-apps sign. It runs the loopback HTTP server the tests link, so that they
// serve the same sample in their own process, without a child process to manage.
//
//   winter-catalogue-server [--port N] [--icons N]
//
// Prints "catalogue server: http://127.0.0.1:<port>" once it listens (port 0, the default, picks
// a free one), then serves until SIGINT or SIGTERM. Give the printed address to the game's host
// as its catalogue server.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/catalogueserver/SampleCatalogue.h"
#include "tools/loopbackhttp/LoopbackHttpServer.h"

namespace {

constexpr const char* kUsage = "usage: winter-catalogue-server [--port N] [--icons N]\n";

bool parseNumber(const char* text, long lowest, long highest, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lowest && value <= highest;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 0;
    long icons = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--port" && hasValue && parseNumber(argv[++i], 0, 65535, port)) {
            continue;
        }
        if (option == "--icons" && hasValue && parseNumber(argv[++i], 0, 100, icons)) {
            continue;
        }
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Blocked before the server thread starts, so that only sigwait() below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        winter::net::LoopbackHttpServer server(static_cast<std::uint16_t>(port));
        winter::catalogue::serveSample(server, static_cast<int>(icons));
        std::printf("catalogue server: %s\n", server.baseUrl().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "winter-catalogue-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
