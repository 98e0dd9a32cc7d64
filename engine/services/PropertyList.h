#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/core/Values.h"

namespace engine {

// Reads and writes XML property lists as engine values. Containers become Dictionary and Array;
// every leaf becomes a String holding its text:
//   <string>   the text exactly as written (entities decoded, whitespace kept)
//   <integer>, <real>, <date>, <data>   the text with surrounding whitespace removed
//   <true/>, <false/>   "1" and "0", so that both integer and boolean conversion read them right
class PropertyList final {
  public:
    struct ParseResult {
        RefPtr<Ref> root;   // Dictionary, Array or String; null when the text is not a property list
        std::string error;  // why parsing failed; empty on success
    };

    // Accepts a document whose root is <plist> holding one value, or a bare <dict>/<array>.
    static ParseResult parse(std::string_view text);

    // Serialises Dictionary, Array, String (as <string>) and Integer (as <integer>) trees;
    // nullopt when the tree holds any other kind of object.
    static std::optional<std::string> write(const Ref& root);

    // Containers nested deeper than this are rejected, so hostile files cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;
};

}  // namespace engine
