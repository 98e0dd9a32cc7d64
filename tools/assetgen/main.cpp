// winter-assetgen <output-dir>: writes the game's asset tree.
#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Keeps the count from 2 to 8. The standard lets hardware_concurrency() return 0 when the
    // number is unknown; that becomes 2, while 16 becomes 8.
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    const std::vector<std::string> failures = winter::assetgen::generateAssets(argv[1], workers);
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "winter-assetgen: %s\n", failure.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("winter-assetgen: %s written in %.1f s with %u workers%s\n", argv[1], seconds, workers,
                failures.empty() ? "" : " (with failures)");
    // Status 1 tells a calling build step that something failed; 2 is kept for wrong usage.
    return failures.empty() ? 0 : 1;
}
