/*
 * Turns property-list XML into a tree that remembers which element each value came from. pugixml
 * parses the text, a recursive walk copies each element into a node, and the result is accepted
 * only when its root is a dictionary or an array. Elements the walk does not know, or that lie too
 * deep, stay in the tree with kind Other instead of failing the parse.
 */
#include "tools/assetcheck/TypedPlist.h"

#include <pugixml.hpp>

#include <cstring>
#include <utility>

namespace winter::assetcheck {
namespace {

// The root has depth 0, so elements at depth 64 are still read and those at 65 become empty Other
// nodes. This bounds the recursion on deeply nested input.
constexpr int kMaxDepth = 64;

PlistNode read(const pugi::xml_node& element, int depth) {
    PlistNode node;
    const char* name = element.name();
    if (depth > kMaxDepth) {
        return node;
    }
    if (std::strcmp(name, "string") == 0) {
        node.kind = PlistNode::Kind::String;
        node.text = element.text().get();
    } else if (std::strcmp(name, "integer") == 0) {
        node.kind = PlistNode::Kind::Integer;
        node.text = element.text().get();
    } else if (std::strcmp(name, "real") == 0) {
        node.kind = PlistNode::Kind::Real;
        node.text = element.text().get();
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        node.kind = PlistNode::Kind::Boolean;
        node.text = name;
    } else if (std::strcmp(name, "array") == 0) {
        node.kind = PlistNode::Kind::Array;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() == pugi::node_element) {
                node.items.push_back(read(child, depth + 1));
            }
        }
    } else if (std::strcmp(name, "dict") == 0) {
        node.kind = PlistNode::Kind::Dictionary;
        // Waits for the next value element: of two keys in a row the later wins, and a key with no
        // value after it is dropped.
        std::string key;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::strcmp(child.name(), "key") == 0) {
                key = child.text().get();
            } else {
                // Taking the key out leaves it empty, so a value without its own key gets an empty
                // name, not the previous one.
                node.keys.emplace_back(std::exchange(key, {}), read(child, depth + 1));
            }
        }
    }
    return node;
}

}  // namespace

// The first of duplicate keys wins. The pointer refers into this node, so it must not be used
// after the node is gone or its keys have changed.
const PlistNode* PlistNode::find(std::string_view key) const {
    for (const auto& [name, value] : keys) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// The nodes own copies of their text, so the result outlives both `xml` and the pugixml document.
PlistParse parsePlist(std::string_view xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        return {std::nullopt, std::string("not XML: ") + parsed.description()};
    }
    pugi::xml_node top = document.document_element();
    // The plist wrapper is optional. An empty one leaves a null node here, which reads as Other
    // and is refused below.
    if (std::strcmp(top.name(), "plist") == 0) {
        top = top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    }
    PlistNode root = read(top, 0);
    if (root.kind != PlistNode::Kind::Dictionary && root.kind != PlistNode::Kind::Array) {
        return {std::nullopt, "the root is not a <dict> or an <array>"};
    }
    return {std::move(root), {}};
}

std::string_view kindName(PlistNode::Kind kind) {
    switch (kind) {
        case PlistNode::Kind::String:
            return "string";
        case PlistNode::Kind::Integer:
            return "integer";
        case PlistNode::Kind::Real:
            return "real";
        case PlistNode::Kind::Boolean:
            return "boolean";
        case PlistNode::Kind::Array:
            return "array";
        case PlistNode::Kind::Dictionary:
            return "dictionary";
        case PlistNode::Kind::Other:
            break;
    }
    return "unknown element";
}

}  // namespace winter::assetcheck
