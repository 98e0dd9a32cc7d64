/*
 * Hands each libFuzzer input to exerciseBytes, ignoring whether the headers parsed.
 */
#include <cstddef>
#include <cstdint>

#include "ReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wavfuzz::exerciseBytes(data, size);
    return 0;
}
