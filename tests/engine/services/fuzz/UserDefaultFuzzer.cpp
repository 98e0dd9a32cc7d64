#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/fuzz/ReaderExercise.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A writable directory of this process's own; libFuzzer ends without running destructors, so
    // tests/fuzz/run-fuzzers.sh removes it with the temporary directory it runs the target in.
    std::string directory = (std::filesystem::temp_directory_path() / "winter-settings-fuzz-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::abort();
    }
    engine::Log::setEcho(false);  // an unreadable file is logged; millions of lines would only slow the run
    engine::FileUtils::getInstance().setWritablePath(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    winterfuzz::abortOnFault(
        enginefuzz::exerciseStoredSettings(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
