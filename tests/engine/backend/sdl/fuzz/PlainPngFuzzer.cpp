#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/engine/backend/sdl/fuzz/PlainPngExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    winterfuzz::abortOnFault(
        enginefuzz::exercisePlainPng(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
