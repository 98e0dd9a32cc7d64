#pragma once

#include <cstdint>
#include <string>

namespace winter::durability {

// Settings saved in a loop and killed at random moments: after every kill the settings file must
// hold one whole set of values, no older than the last save that returned and no newer than the
// last one begun, and the temporaries of killed saves must be gone at the next start.
class SettingsTrial {
  public:
    SettingsTrial(std::string directory, std::uint64_t seed)
        : m_directory(std::move(directory)), m_seed(seed) {}

    // Runs `kills` children; prints the figures, or the first broken promise and returns false.
    bool run(int kills);

    // The child: saves numbered sets in a loop until killed. Its first line is "ready <number>"
    // (the set it found at start-up) or "broken: <why>" (the file held no whole set).
    [[noreturn]] static void child(const std::string& directory);

  private:
    std::string m_directory;
    std::uint64_t m_seed;
};

}  // namespace winter::durability
