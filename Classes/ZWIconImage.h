#pragma once

#include <optional>
#include <string>
#include <string_view>

// The check every icon from outside the asset tree passes before it is offered: its header must
// name a small PNG or JPEG picture, and then the whole picture must decode.
namespace ZWIconImage {

// The board shows icons of about 120 x 120; a larger side only costs memory when decoded.
inline constexpr int kLargestSide = 1024;

// Why the bytes cannot be an icon, or nothing when they can.
[[nodiscard]] std::optional<std::string> faultOf(std::string_view bytes);

}  // namespace ZWIconImage
