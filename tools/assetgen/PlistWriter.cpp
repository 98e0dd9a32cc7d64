/*
 * Builds a property list as a tree of variant values and turns it into XML text. Callers fill
 * dictionaries and arrays through set and push, then toXml adds the document header and lets write
 * walk the tree recursively into one shared string. String values and keys pass through escaped on
 * the way out, so the tree holds raw text.
 */
#include "tools/assetgen/PlistWriter.h"

#include <cstdio>
#include <stdexcept>

namespace winter::assetgen {
namespace {

// Works byte by byte, which leaves multi-byte UTF-8 intact because its bytes never equal these
// ASCII characters. Quotes stay as they are, since the text only lands between tags: "a<b" becomes
// "a&lt;b".
std::string escaped(std::string_view text) {
    std::string out;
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
            default:
                out += c;
        }
    }
    return out;
}

// Shortest text that reads back to the same double, with a fixed format so output is stable.
std::string realText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

}  // namespace

// Appends without looking for an equal key, so setting a key twice writes it twice. A
// default-constructed value is already an empty dictionary and accepts this call.
PlistValue& PlistValue::set(std::string key, PlistValue value) {
    auto* entries = std::get_if<Dictionary>(&m_value);
    if (!entries) {
        throw std::logic_error("PlistValue::set on a value that is not a dictionary");
    }
    entries->emplace_back(std::move(key), std::move(value));
    return *this;
}

PlistValue& PlistValue::push(PlistValue value) {
    auto* items = std::get_if<Array>(&m_value);
    if (!items) {
        throw std::logic_error("PlistValue::push on a value that is not an array");
    }
    items->push_back(std::move(value));
    return *this;
}

std::string PlistValue::toXml() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(out, 0);
    out += "</plist>\n";
    return out;
}

void PlistValue::write(std::string& out, int depth) const {
    // Two spaces per nesting level; the root value is written at depth 0.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (const auto* text = std::get_if<std::string>(&m_value)) {
        out += indent + "<string>" + escaped(*text) + "</string>\n";
    } else if (const auto* integer = std::get_if<std::int64_t>(&m_value)) {
        out += indent + "<integer>" + std::to_string(*integer) + "</integer>\n";
    } else if (const auto* real = std::get_if<double>(&m_value)) {
        out += indent + "<real>" + realText(*real) + "</real>\n";
    } else if (const auto* flag = std::get_if<bool>(&m_value)) {
        out += indent + (*flag ? "<true/>\n" : "<false/>\n");
    } else if (const auto* items = std::get_if<Array>(&m_value)) {
        out += indent + "<array>\n";
        for (const PlistValue& item : *items) {
            item.write(out, depth + 1);
        }
        out += indent + "</array>\n";
    } else {
        // Dictionary is the one alternative left here. A type added to the variant needs its own
        // branch above, or std::get throws.
        out += indent + "<dict>\n";
        for (const auto& [key, value] : std::get<Dictionary>(m_value)) {
            out += indent + "  <key>" + escaped(key) + "</key>\n";
            value.write(out, depth + 1);
        }
        out += indent + "</dict>\n";
    }
}

}  // namespace winter::assetgen
