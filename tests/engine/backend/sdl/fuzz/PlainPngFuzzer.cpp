#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/BigEndian.h"
#include "tests/engine/backend/sdl/fuzz/PlainPngExercise.h"

namespace {

// Mutations nearly always break a chunk's CRC, and both decoders refuse such a chunk before its
// contents are read. Every whole chunk's CRC is made right, so that the mutations reach the
// header checks, the inflating and the filters.
void repairCrcs(std::string& bytes) {
    constexpr std::size_t kSignature = 8;
    for (std::size_t at = kSignature; at + 12 <= bytes.size();) {
        const std::size_t length = engine::bigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) {
            return;
        }
        const auto* covered = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        const auto crc = static_cast<std::uint32_t>(crc32(0, covered, static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + length + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
        }
        at += length + 12;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    repairCrcs(bytes);
    winterfuzz::abortOnFault(enginefuzz::exercisePlainPng(bytes));
    return 0;
}
