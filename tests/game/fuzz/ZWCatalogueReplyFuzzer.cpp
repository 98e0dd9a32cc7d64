/*
 * Hands each libFuzzer input, viewed in place, to the catalogue reply exercise and its outcome to
 * abortOnFault.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/game/fuzz/ReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    winterfuzz::abortOnFault(
        gamefuzz::exerciseCatalogueReply(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
