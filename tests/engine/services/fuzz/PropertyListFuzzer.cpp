#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "tests/engine/services/fuzz/ReaderExercise.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);  // refusals are logged; millions of lines would only slow the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    winterfuzz::abortOnFault(
        enginefuzz::exercisePropertyList(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
