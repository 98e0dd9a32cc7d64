#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/fuzz/ReaderExercise.h"

namespace {

// The writable directory the settings file lives in for the whole run, removed at exit.
class WritableDirectory {
  public:
    WritableDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "winter-settings-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    ~WritableDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WritableDirectory(const WritableDirectory&) = delete;
    WritableDirectory& operator=(const WritableDirectory&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const WritableDirectory directory;
    engine::Log::setEcho(false);  // an unreadable file is logged; millions of lines would only slow the run
    engine::FileUtils::getInstance().setWritablePath(directory.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    winterfuzz::abortOnFault(
        enginefuzz::exerciseStoredSettings(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
