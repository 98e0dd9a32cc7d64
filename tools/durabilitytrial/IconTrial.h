#pragma once

#include <cstdint>
#include <string>

namespace winter::durability {

// Icon downloads from a slow loopback server, killed at random moments: after every kill the icon
// cache must hold only whole icons (each the bytes served for its URL, each decoding) besides
// the temporaries of killed writes, and those must be gone at the next start.
class IconTrial {
  public:
    IconTrial(std::string directory, std::uint64_t seed) : m_directory(std::move(directory)), m_seed(seed) {}

    // Runs `kills` children; prints the figures, or the first broken promise and returns false.
    bool run(int kills);

    // The child: starts the catalogue client on `directory` against `server`, fetches the icons
    // the catalogue lists, reports "ready" at start and "done" when the chain ends, then waits
    // to be killed.
    [[noreturn]] static void child(const std::string& directory, const std::string& server);

  private:
    std::string m_directory;
    std::uint64_t m_seed;
};

}  // namespace winter::durability
