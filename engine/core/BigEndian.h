#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Unsigned big-endian integers in file headers and chunk fields, at an offset the caller has
// checked lies inside `bytes`.
[[nodiscard]] inline std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

[[nodiscard]] inline std::uint16_t bigEndian16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

}  // namespace engine
