#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The app catalogue's reply, as the server sends it: only "code" (the string "0"), "obj" and its
// new-releases list of {"image_path": URL} objects are read, everything else is ignored.
namespace ZWCatalogueReply {

// The icon URLs in display order, or nothing when the reply lacks any part of its expected shape.
[[nodiscard]] std::optional<std::vector<std::string>> iconUrlsOf(std::string_view body);

// Whether an icon URL may be fetched: http or https only, and no control characters that could
// cut the URL short on its way to the transfer library.
[[nodiscard]] bool isFetchable(std::string_view url);

}  // namespace ZWCatalogueReply
