/*
 * Checks the reference-counted value types: text conversion of strings, and lookup, ownership and
 * removal in dictionaries and arrays. Every test opens its own autorelease pool, since created
 * values belong to the pool until a container or an explicit retain holds them.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Values.h"

namespace engine {
namespace {

struct Conversion {
    const char* text;
    int asInt;
    float asFloat;
    bool asBool;
};

class StringConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(StringConversionTest, ConvertsLikeTheCLibrary) {
    AutoreleasePool pool;
    const Conversion& c = GetParam();
    const String* value = String::create(c.text);
    EXPECT_EQ(value->intValue(), c.asInt);
    EXPECT_FLOAT_EQ(value->floatValue(), c.asFloat);
    EXPECT_EQ(value->boolValue(), c.asBool);
}

// The conversions disagree on purpose: "true" and "YES" are 0 as numbers but true as booleans, and
// "12abc" yields the 12 before the first letter.
INSTANTIATE_TEST_SUITE_P(
    Leaves, StringConversionTest,
    ::testing::Values(Conversion{"42", 42, 42.0f, true}, Conversion{" -7", -7, -7.0f, true},
                      Conversion{"3.75", 3, 3.75f, true}, Conversion{"0", 0, 0.0f, false},
                      Conversion{"", 0, 0.0f, false}, Conversion{"true", 0, 0.0f, true},
                      Conversion{"YES", 0, 0.0f, true}, Conversion{"false", 0, 0.0f, false},
                      Conversion{"12abc", 12, 12.0f, true}));

TEST(ValuesTest, DictionaryAndArrayRetainWhatTheyHold) {
    AutoreleasePool pool;
    Dictionary* dict = Dictionary::create();
    Array* list = Array::createWithCapacity(2);
    String* leaf = String::create("7");
    list->addObject(leaf);
    dict->setObject(list, "items");
    dict->setObject(String::create("x"), "name");
    // Needed before the drain, which would otherwise destroy the dictionary and with it the list
    // and leaf it holds.
    dict->retain();
    pool.drain();  // only the dictionary's own retain keeps the tree alive now

    Array* items = dict->get<Array>("items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), 1u);
    EXPECT_EQ(items->get<String>(0)->intValue(), 7);
    // Asking for the wrong type gives null, as does an index past the end, so callers must check
    // the result.
    EXPECT_EQ(items->get<Dictionary>(0), nullptr);
    EXPECT_EQ(items->objectAtIndex(5), nullptr);
    EXPECT_EQ(dict->intForKey("missing", -1), -1);
    EXPECT_EQ(dict->stringForKey("name"), "x");
    EXPECT_EQ(dict->valueForKey("items"), nullptr);  // not a leaf
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"items", "name"}));
    // Gives back the retain above, the last reference, and so frees the whole tree.
    dict->release();
}

TEST(ValuesTest, ArrayRemovalKeepsOrder) {
    AutoreleasePool pool;
    Array* list = Array::create();
    for (int i = 0; i < 4; ++i) {
        list->addObject(Integer::create(i));
    }
    // Traced through: 0, 1, 2, 3 becomes 0, 2, 3; index 1 now holds 2, whose removal leaves 0, 3.
    // Index 9 is out of range and changes nothing.
    list->removeObjectAtIndex(1);
    Ref* two = list->objectAtIndex(1);
    list->removeObject(two);
    list->removeObjectAtIndex(9);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(list->get<Integer>(0)->getValue(), 0);
    EXPECT_EQ(list->get<Integer>(1)->getValue(), 3);
    // The pool has not been drained, so the removed object still exists and its pointer may be
    // compared.
    EXPECT_FALSE(list->containsObject(two));
}

}  // namespace
}  // namespace engine
