// Kills the game's saves with SIGKILL at random moments and checks what is left on disk:
//   winter-durability-trial [--kills N] [--seed S] [settings] [icons]
// runs N kills (default 200) of each named trial (default both) from seed S (default 1) in a
// scratch directory, prints the figures and exits 0 when every promise held, 1 when one broke.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/durabilitytrial/IconTrial.h"
#include "tools/durabilitytrial/SettingsTrial.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultKills = 200;

int usage() {
    std::fprintf(stderr, "usage: winter-durability-trial [--kills N] [--seed S] [settings] [icons]\n");
    return 2;
}

// A fresh directory for one trial, removed with everything in it.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const char* name) {
        std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        m_path = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    [[nodiscard]] const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 3 && arguments[0] == "--child") {
        if (arguments[1] == "settings") {
            winter::durability::SettingsTrial::child(arguments[2]);
        }
        if (arguments[1] == "icons" && arguments.size() == 4) {
            winter::durability::IconTrial::child(arguments[2], arguments[3]);
        }
        return usage();
    }

    int kills = kDefaultKills;
    unsigned long long seed = 1;
    bool settings = false;
    bool icons = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "--kills" || argument == "--seed") && i + 1 < arguments.size()) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(arguments[++i].c_str(), &end, 10);
            if (*end != '\0' || value == 0 || (argument == "--kills" && value > 100'000)) {
                return usage();
            }
            if (argument == "--kills") {
                kills = static_cast<int>(value);
            } else {
                seed = value;
            }
        } else if (argument == "settings") {
            settings = true;
        } else if (argument == "icons") {
            icons = true;
        } else {
            return usage();
        }
    }
    if (!settings && !icons) {
        settings = icons = true;
    }

    bool held = true;
    if (settings) {
        const ScratchDirectory directory("winter-settings-trial");
        held = !directory.path().empty() &&
               winter::durability::SettingsTrial(directory.path(), seed).run(kills) && held;
    }
    if (icons) {
        const ScratchDirectory directory("winter-icon-trial");
        held = !directory.path().empty() &&
               winter::durability::IconTrial(directory.path(), seed).run(kills) && held;
    }
    return held ? 0 : 1;
}
