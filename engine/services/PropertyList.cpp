/*
 * Converts between XML property list text and trees of engine values. Parsing lets pugixml build a
 * document, finds the one value element in it and walks down recursively, each container adding
 * its finished children; the first failure unwinds the walk and comes back as a null root with a
 * reason. Writing walks a value tree the same way and appends to one string, which is thrown away
 * if an object has no written form. The two are not exact mirrors: an Integer is written as an
 * integer element but reads back as a String.
 */
#include "engine/services/PropertyList.h"

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

namespace engine {
namespace {

// Only the ends are cut, so line breaks inside a long data element stay. For " 42\n" first is 1
// and last is 2, giving substr(1, 2), "42"; text of nothing but whitespace gives an empty string.
std::string trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// All character data directly inside the element (text and CDATA sections, comments skipped).
std::string textOf(const pugi::xml_node& element) {
    std::string text;
    // A comment or CDATA section splits the text into several nodes, so the pieces are joined in
    // document order. Child elements add nothing.
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

// Containers use this to step over text nodes: a dict or array holding only whitespace still has
// one such node, because of the whitespace flag parse() sets, and must read as empty.
bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// Recursive reader for one document. value() picks by element name, and dictionary() and array()
// call it again for their children. A null result means that error is already set, so containers
// pass it up without a message of their own.
class Reader {
  public:
    // depth counts the containers around this element, 0 for the topmost value. Names are compared
    // exactly, including case.
    RefPtr<Ref> value(const pugi::xml_node& element, int depth) {
        const char* name = element.name();
        if (std::strcmp(name, "dict") == 0) {
            return dictionary(element, depth);
        }
        if (std::strcmp(name, "array") == 0) {
            return array(element, depth);
        }
        if (std::strcmp(name, "string") == 0) {
            return RefPtr<Ref>(String::create(textOf(element)));
        }
        if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 ||
            std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
            return RefPtr<Ref>(String::create(trimmed(textOf(element))));
        }
        if (std::strcmp(name, "true") == 0) {
            return RefPtr<Ref>(String::create("1"));
        }
        if (std::strcmp(name, "false") == 0) {
            return RefPtr<Ref>(String::create("0"));
        }
        // An unknown element fails the whole document instead of being skipped. A key element
        // inside an array ends here too.
        return fail(std::string("unknown element <") + name + ">");
    }

    std::string error;

  private:
    // Returns null so that a caller can record the reason and give up in one statement. A message
    // already recorded is kept.
    RefPtr<Ref> fail(std::string message) {
        if (error.empty()) {
            error = std::move(message);
        }
        return nullptr;
    }

    RefPtr<Ref> dictionary(const pugi::xml_node& element, int depth) {
        // The outermost container arrives with depth 0, so 256 nested containers (depths 0 to 255)
        // are read and the 257th is refused. Leaves are not checked, since they do not recurse.
        if (depth >= PropertyList::kMaxDepth) {
            return fail("nesting too deep");
        }
        RefPtr<Dictionary> dict(Dictionary::create());
        // Children must alternate between key and value. The flag is separate from the key text
        // because an empty key is accepted and could not be told from no key at all.
        bool haveKey = false;
        std::string key;
        for (const pugi::xml_node& child : element.children()) {
            if (!isElement(child)) {
                continue;
            }
            if (!haveKey) {
                if (std::strcmp(child.name(), "key") != 0) {
                    return fail(std::string("<") + child.name() + "> in <dict> where a <key> belongs");
                }
                key = textOf(child);
                haveKey = true;
                continue;
            }
            // Whatever follows a key is read as its value, so a second key in a row fails in
            // value() as an unknown element.
            RefPtr<Ref> item = value(child, depth + 1);
            if (!item) {
                return nullptr;
            }
            dict->setObject(item.get(), key);
            haveKey = false;
        }
        // The children ended between a key and its value.
        if (haveKey) {
            return fail("<key>" + key + "</key> without a value");
        }
        return dict;
    }

    RefPtr<Ref> array(const pugi::xml_node& element, int depth) {
        if (depth >= PropertyList::kMaxDepth) {
            return fail("nesting too deep");
        }
        RefPtr<Array> list(Array::create());
        for (const pugi::xml_node& child : element.children()) {
            if (!isElement(child)) {
                continue;
            }
            RefPtr<Ref> item = value(child, depth + 1);
            if (!item) {
                return nullptr;
            }
            list->addObject(item.get());
        }
        return list;
    }
};

// Used for the document and again for the plist element. Text, declarations and doctypes are
// passed over; none or several elements give a null node with error set.
pugi::xml_node onlyElementChild(const pugi::xml_node& parent, std::string& error) {
    pugi::xml_node found;
    for (const pugi::xml_node& child : parent.children()) {
        if (!isElement(child)) {
            continue;
        }
        if (found) {
            error = std::string("more than one value inside <") + parent.name() + ">";
            return {};
        }
        found = child;
    }
    if (!found) {
        error = std::string("no value inside <") + parent.name() + ">";
    }
    return found;
}

// Works in one pass over the characters, so the ampersand of an entity just written is not escaped
// again. Quotes can stay as they are because the result goes between tags, not into attributes.
void escapeInto(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':  // a raw CR would read back as LF: XML parsers normalise line ends
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

// Appends value and its children, indented by one tab a level. After false, out holds a partly
// written tree and must be discarded, as write() does.
bool writeValue(std::string& out, const Ref& value, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), '\t');
    if (const auto* text = dynamic_cast<const String*>(&value)) {
        out += pad + "<string>";
        escapeInto(out, text->getString());
        out += "</string>\n";
        return true;
    }
    if (const auto* number = dynamic_cast<const Integer*>(&value)) {
        out += pad + "<integer>" + std::to_string(number->getValue()) + "</integer>\n";
        return true;
    }
    if (const auto* dict = dynamic_cast<const Dictionary*>(&value)) {
        out += pad + "<dict>\n";
        for (const std::string& key : dict->allKeys()) {
            out += pad + "\t<key>";
            escapeInto(out, key);
            out += "</key>\n";
            // The value gets the same indentation as its key, one level deeper than the dict tag.
            if (!writeValue(out, *dict->objectForKey(key), indent + 1)) {
                return false;
            }
        }
        out += pad + "</dict>\n";
        return true;
    }
    if (const auto* list = dynamic_cast<const Array*>(&value)) {
        out += pad + "<array>\n";
        for (const RefPtr<Ref>& item : list->items()) {
            if (!writeValue(out, *item, indent + 1)) {
                return false;
            }
        }
        out += pad + "</array>\n";
        return true;
    }
    return false;
}

}  // namespace

PropertyList::ParseResult PropertyList::parse(std::string_view text) {
    pugi::xml_document document;
    // Whitespace-only text is kept when it is an element's only content, so "<string> </string>"
    // stays a single space.
    const pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    // Malformed XML ends here; the checks below deal with well-formed XML of the wrong shape.
    if (!parsed) {
        std::ostringstream message;
        message << "XML error at offset " << parsed.offset << ": " << parsed.description();
        return {nullptr, message.str()};
    }
    ParseResult result;
    pugi::xml_node top = onlyElementChild(document, result.error);
    if (!top) {
        return result;
    }
    // Inside a plist element the value may be of any kind, even a lone string. Without that
    // wrapper only a dict or array is taken, so other XML is refused by its root's name.
    if (std::strcmp(top.name(), "plist") == 0) {
        top = onlyElementChild(top, result.error);
        if (!top) {
            return result;
        }
    } else if (std::strcmp(top.name(), "dict") != 0 && std::strcmp(top.name(), "array") != 0) {
        result.error = std::string("root element <") + top.name() + "> is not a property list";
        return result;
    }
    Reader reader;
    result.root = reader.value(top, 0);
    // Still empty if the walk succeeded, so root and error agree.
    result.error = std::move(reader.error);
    return result;
}

std::optional<std::string> PropertyList::write(const Ref& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!writeValue(out, root, 0)) {
        return std::nullopt;
    }
    out += "</plist>\n";
    return out;
}

}  // namespace engine
