#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winter::assetcheck {

// A property list read with its element kinds kept, so that a checker can tell an <integer> from
// a <string> (the engine's reader turns every leaf into text).
struct PlistNode {
    enum class Kind { String, Integer, Real, Boolean, Array, Dictionary, Other };

    Kind kind = Kind::Other;
    std::string text;              // leaves: the element's text; booleans "true"/"false"
    std::vector<PlistNode> items;  // arrays
    std::vector<std::pair<std::string, PlistNode>> keys;  // dictionaries, in file order

    [[nodiscard]] const PlistNode* find(std::string_view key) const;
};

struct PlistParse {
    std::optional<PlistNode> root;
    std::string error;  // why parsing failed; empty on success
};

[[nodiscard]] PlistParse parsePlist(std::string_view xml);
[[nodiscard]] std::string_view kindName(PlistNode::Kind kind);

}  // namespace winter::assetcheck
