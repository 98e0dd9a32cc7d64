#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace winter::assetgen {

// A property-list value for writing: dictionaries keep their keys in insertion order so that the
// same content always gives the same bytes.
class PlistValue {
  public:
    using Array = std::vector<PlistValue>;
    using Dictionary = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() : m_value(Dictionary{}) {}
    PlistValue(std::string text) : m_value(std::move(text)) {}         // NOLINT(google-explicit-constructor)
    PlistValue(const char* text) : m_value(std::string(text)) {}       // NOLINT(google-explicit-constructor)
    PlistValue(std::string_view text) : m_value(std::string(text)) {}  // NOLINT(google-explicit-constructor)
    PlistValue(int number)
        : m_value(static_cast<std::int64_t>(number)) {}     // NOLINT(google-explicit-constructor)
    PlistValue(double number) : m_value(number) {}          // NOLINT(google-explicit-constructor)
    PlistValue(bool flag) : m_value(flag) {}                // NOLINT(google-explicit-constructor)
    PlistValue(Array items) : m_value(std::move(items)) {}  // NOLINT(google-explicit-constructor)

    static PlistValue dictionary() { return PlistValue(); }
    static PlistValue array() { return PlistValue(Array{}); }

    // Appends a key to a dictionary (keys are written in this order).
    PlistValue& set(std::string key, PlistValue value);
    // Appends an item to an array.
    PlistValue& push(PlistValue value);

    // The whole document: XML declaration, DOCTYPE and <plist version="1.0">.
    [[nodiscard]] std::string toXml() const;

  private:
    void write(std::string& out, int depth) const;

    std::variant<std::string, std::int64_t, double, bool, Array, Dictionary> m_value;
};

}  // namespace winter::assetgen
