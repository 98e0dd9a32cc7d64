#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Reference-counted string: the leaf type of every property-list value. Numeric conversions
// follow the C library (leading whitespace skipped, trailing junk ignored, 0 when none).
class String final : public Ref {
  public:
    static String* create(std::string text);

    [[nodiscard]] const std::string& getString() const { return m_text; }
    [[nodiscard]] const char* getCString() const { return m_text.c_str(); }
    [[nodiscard]] int intValue() const;
    [[nodiscard]] float floatValue() const;
    [[nodiscard]] double doubleValue() const;
    // "true", "yes" and any non-zero number are true.
    [[nodiscard]] bool boolValue() const;

  private:
    explicit String(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

class Integer final : public Ref {
  public:
    static Integer* create(int value);
    [[nodiscard]] int getValue() const { return m_value; }

  private:
    explicit Integer(int value) : m_value(value) {}
    int m_value;
};

// Ordered list of retained objects.
class Array final : public Ref {
  public:
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);

    void addObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeObject(Ref* object);
    void removeAllObjects();
    [[nodiscard]] std::size_t count() const { return m_items.size(); }
    [[nodiscard]] Ref* objectAtIndex(std::size_t index) const;
    [[nodiscard]] bool containsObject(const Ref* object) const;
    // Typed access: nullptr when out of range or of another type.
    template <typename T>
    [[nodiscard]] T* get(std::size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    [[nodiscard]] const std::vector<RefPtr<Ref>>& items() const { return m_items; }

  private:
    Array() = default;
    std::vector<RefPtr<Ref>> m_items;
};

// String-keyed map of retained objects, keys kept in sorted order.
class Dictionary final : public Ref {
  public:
    static Dictionary* create();

    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    [[nodiscard]] Ref* objectForKey(const std::string& key) const;
    template <typename T>
    [[nodiscard]] T* get(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The leaf under `key` as a string object, nullptr when absent or not a leaf.
    [[nodiscard]] const String* valueForKey(const std::string& key) const { return get<String>(key); }
    [[nodiscard]] int intForKey(const std::string& key, int fallback = 0) const;
    [[nodiscard]] float floatForKey(const std::string& key, float fallback = 0.0f) const;
    [[nodiscard]] std::string stringForKey(const std::string& key, const std::string& fallback = {}) const;
    [[nodiscard]] std::size_t count() const { return m_items.size(); }
    [[nodiscard]] std::vector<std::string> allKeys() const;

  private:
    Dictionary() = default;
    std::map<std::string, RefPtr<Ref>> m_items;
};

}  // namespace engine
