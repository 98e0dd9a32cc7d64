/*
 * Reference-counted strings, integers, lists and maps for property-list style data. The create()
 * functions give their first reference to the autorelease pool, so a caller that keeps the result
 * must retain it. Containers hold a reference to each element and return plain borrowed pointers.
 * The dictionary's typed getters look up a String leaf and convert its text at each call.
 */
#include "engine/core/Values.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>

namespace engine {

String* String::create(std::string text) {
    auto* object = new String(std::move(text));
    object->autorelease();
    return object;
}

// Reads the leading number only: "12px" gives 12 and "abc" gives 0.
int String::intValue() const {
    return std::atoi(m_text.c_str());
}

float String::floatValue() const {
    return std::strtof(m_text.c_str(), nullptr);
}

double String::doubleValue() const {
    return std::strtod(m_text.c_str(), nullptr);
}

bool String::boolValue() const {
    const char* text = m_text.c_str();
    if (strcasecmp(text, "true") == 0 || strcasecmp(text, "yes") == 0) {
        return true;
    }
    // Other text counts by its leading number, so "0.5" is true while "0", "on" and an empty
    // string are false.
    return std::strtod(text, nullptr) != 0.0;
}

Integer* Integer::create(int value) {
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

Array* Array::create() {
    auto* object = new Array();
    object->autorelease();
    return object;
}

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* object = create();
    object->m_items.reserve(capacity);
    return object;
}

// The list takes its own reference, and the same object may be added more than once.
void Array::addObject(Ref* object) {
    assert(object && "null added to an array");
    m_items.emplace_back(object);
}

// An index past the end is ignored.
void Array::removeObjectAtIndex(std::size_t index) {
    if (index < m_items.size()) {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Compares by identity, not by content, and removes only the first match; a duplicate added later
// stays.
void Array::removeObject(Ref* object) {
    auto it =
        std::find_if(m_items.begin(), m_items.end(), [object](const auto& p) { return p.get() == object; });
    if (it != m_items.end()) {
        m_items.erase(it);
    }
}

void Array::removeAllObjects() {
    m_items.clear();
}

// The pointer is borrowed: removing the element may delete the object unless the caller retained
// it.
Ref* Array::objectAtIndex(std::size_t index) const {
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

bool Array::containsObject(const Ref* object) const {
    return std::any_of(m_items.begin(), m_items.end(), [object](const auto& p) { return p.get() == object; });
}

Dictionary* Dictionary::create() {
    auto* object = new Dictionary();
    object->autorelease();
    return object;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    assert(object && "null stored in a dictionary");
    // An existing key has its value replaced. The temporary handle retains the new object before
    // the old one is released, so storing the same object again is harmless.
    m_items[key] = RefPtr<Ref>(object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    m_items.erase(key);
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second.get();
}

// The fallback covers a missing key or a value that is not a String, an Integer object included. A
// String without a number, such as "abc", gives 0 instead.
int Dictionary::intForKey(const std::string& key, int fallback) const {
    const String* value = valueForKey(key);
    return value ? value->intValue() : fallback;
}

float Dictionary::floatForKey(const std::string& key, float fallback) const {
    const String* value = valueForKey(key);
    return value ? value->floatValue() : fallback;
}

std::string Dictionary::stringForKey(const std::string& key, const std::string& fallback) const {
    const String* value = valueForKey(key);
    return value ? value->getString() : fallback;
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_items.size());
    for (const auto& [key, value] : m_items) {
        keys.push_back(key);
    }
    return keys;
}

}  // namespace engine
