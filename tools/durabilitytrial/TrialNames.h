#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

// The file names the trials look for, written out here rather than taken from the code on trial.
namespace winter::durability {

// Exactly `digits` lowercase hexadecimal digits.
inline bool isLowerHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The target of a temporary of an atomic write ("<target>.<12 hex digits>.tmp"), or nothing.
inline std::optional<std::string_view> temporaryTarget(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    constexpr std::size_t kDigits = 12;
    if (name.size() <= kDigits + 1 + kSuffix.size() || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(0, name.size() - kSuffix.size());
    const std::size_t dot = rest.size() - kDigits - 1;
    if (rest[dot] != '.' || !isLowerHex(rest.substr(dot + 1), kDigits)) {
        return std::nullopt;
    }
    return rest.substr(0, dot);
}

// A cached icon: the 32-digit MD5 of its URL and ".png".
inline bool isIconName(std::string_view name) {
    constexpr std::string_view kSuffix = ".png";
    return name.ends_with(kSuffix) && isLowerHex(name.substr(0, name.size() - kSuffix.size()), 32);
}

}  // namespace winter::durability
