/*
 * Checks that XML property lists become trees of Dictionary, Array and String, and that such trees
 * can be written out and read back. A parse result holds either a root or an error text, and the
 * tests print the error when a root is missing. Objects made by create() are not released by the
 * tests themselves, so each test opens an AutoreleasePool before it builds or parses anything.
 * Parameterized suites cover the single leaf elements and the malformed texts; the nesting limit
 * is tried from both sides.
 */
#include "engine/services/PropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"

namespace engine {
namespace {

// Wraps the body in the XML declaration and the plist element. The body is not escaped, so callers
// pass finished markup, broken markup included.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyListTest, ReadsNestedDictionariesAndArraysWithEveryLeafAsString) {
    const AutoreleasePool pool;
    const auto result = PropertyList::parse(plist(R"(
        <dict>
          <key>name</key><string>snowman</string>
          <key>tag</key><integer>31</integer>
          <key>scale</key><real>1.25</real>
          <key>hidden</key><true/>
          <key>flipx</key><false/>
          <key>things</key>
          <array>
            <dict><key>x</key><integer>-4</integer><key>inner</key><array><string>a</string></array></dict>
            <string>second</string>
            <array/>
          </array>
          <key>empty</key><dict/>
        </dict>)"));
    ASSERT_TRUE(result.root) << result.error;
    // The root is held by a base type. The cast gives null for any other container, which the next
    // check turns into a failure instead of a crash.
    const auto* root = dynamic_cast<Dictionary*>(result.root.get());
    ASSERT_NE(root, nullptr);
    // Seven direct keys: name, tag, scale, hidden, flipx, things and empty. Keys of nested
    // dictionaries do not count.
    EXPECT_EQ(root->count(), 7u);
    EXPECT_EQ(root->stringForKey("name"), "snowman");
    EXPECT_EQ(root->intForKey("tag"), 31);
    EXPECT_FLOAT_EQ(root->floatForKey("scale"), 1.25f);
    // Booleans are stored as text too, true as "1" and false as "0", so they can be read as an int
    // or as a bool.
    EXPECT_EQ(root->intForKey("hidden"), 1);
    EXPECT_TRUE(root->valueForKey("hidden")->boolValue());
    // The default of 7 tells a stored 0 from a missing key, which would return 7.
    EXPECT_EQ(root->intForKey("flipx", 7), 0);
    EXPECT_FALSE(root->valueForKey("flipx")->boolValue());
    EXPECT_EQ(root->get<Dictionary>("empty")->count(), 0u);

    const auto* things = root->get<Array>("things");
    ASSERT_NE(things, nullptr);
    ASSERT_EQ(things->count(), 3u);
    const auto* first = things->get<Dictionary>(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->intForKey("x"), -4);
    EXPECT_EQ(first->get<Array>("inner")->get<String>(0)->getString(), "a");
    EXPECT_EQ(things->get<String>(1)->getString(), "second");
    EXPECT_EQ(things->get<Array>(2)->count(), 0u);
}

// One leaf element as it stands in the XML, and the text its String must hold.
struct LeafCase {
    const char* xml;
    const char* text;
};

class PropertyListLeafTest : public testing::TestWithParam<LeafCase> {};

TEST_P(PropertyListLeafTest, LeafBecomesItsText) {
    const AutoreleasePool pool;
    const auto result = PropertyList::parse(plist("<array>" + std::string(GetParam().xml) + "</array>"));
    ASSERT_TRUE(result.root) << result.error;
    // Whatever the element, the leaf must be a String: an integer or a date keeps its text and is
    // converted when read.
    const auto* leaf = dynamic_cast<Array*>(result.root.get())->get<String>(0);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getString(), GetParam().text);
}

// Whitespace is kept in string elements, even when there is nothing else, but trimmed around
// integer and data: " 42\n" gives "42". Entities and CDATA arrive decoded, and data stays in its
// encoded form, "AAEC", instead of becoming bytes.
INSTANTIATE_TEST_SUITE_P(
    Leaves, PropertyListLeafTest,
    testing::Values(LeafCase{"<string>s74snow.png</string>", "s74snow.png"},
                    LeafCase{"<string>  two  spaces </string>", "  two  spaces "},
                    LeafCase{"<string> </string>", " "}, LeafCase{"<string></string>", ""},
                    LeafCase{"<string/>", ""}, LeafCase{"<string>a &amp; b &lt;c&gt;</string>", "a & b <c>"},
                    LeafCase{"<string><![CDATA[<raw>]]></string>", "<raw>"},
                    LeafCase{"<string>雪人</string>", "雪人"}, LeafCase{"<integer> 42\n</integer>", "42"},
                    LeafCase{"<integer>-7</integer>", "-7"}, LeafCase{"<real>0.5</real>", "0.5"},
                    LeafCase{"<true/>", "1"}, LeafCase{"<false/>", "0"},
                    LeafCase{"<date>2013-05-01T00:00:00Z</date>", "2013-05-01T00:00:00Z"},
                    LeafCase{"<data> AAEC </data>", "AAEC"}));

TEST(PropertyListTest, AcceptsBareContainerWithoutPlistElement) {
    const AutoreleasePool pool;
    const auto result = PropertyList::parse("<array><string>x</string></array>");
    ASSERT_TRUE(result.root) << result.error;
    EXPECT_EQ(dynamic_cast<Array*>(result.root.get())->count(), 1u);
}

TEST(PropertyListTest, LaterDuplicateKeyWins) {
    const AutoreleasePool pool;
    const auto result = PropertyList::parse(
        plist("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"));
    ASSERT_TRUE(result.root) << result.error;
    EXPECT_EQ(dynamic_cast<Dictionary*>(result.root.get())->stringForKey("a"), "2");
}

// Builds arrays inside one another: a depth of 2 gives two opening tags followed by two closing
// ones, the innermost array being empty.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return text;
}

TEST(PropertyListTest, AcceptsNestingUpToTheLimit) {
    const AutoreleasePool pool;
    // The limit is inclusive and the plist element does not count towards it: kMaxDepth arrays
    // pass, and the TooDeep case below fails with one more.
    const auto result = PropertyList::parse(plist(nested(PropertyList::kMaxDepth)));
    EXPECT_TRUE(result.root) << result.error;
}

// The text is a std::string because most cases are put together by plist() at run time.
struct MalformedCase {
    const char* name;
    std::string text;
};

class PropertyListMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(PropertyListMalformedTest, YieldsNoRootAndAReason) {
    const AutoreleasePool pool;
    const auto result = PropertyList::parse(GetParam().text);
    // Failure is all or nothing: even a text that breaks off after good entries, as in Truncated,
    // gives no partial tree.
    EXPECT_FALSE(result.root);
    EXPECT_FALSE(result.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PropertyListMalformedTest,
    testing::Values(MalformedCase{"Empty", ""}, MalformedCase{"NotXml", "not xml at all"},
                    MalformedCase{"Truncated", plist("<dict><key>a</key><string>b</string>")},
                    MalformedCase{"KeyWithoutValue", plist("<dict><key>a</key></dict>")},
                    MalformedCase{"ValueWithoutKey", plist("<dict><string>b</string></dict>")},
                    MalformedCase{"UnknownElement", plist("<dict><key>a</key><colour>red</colour></dict>")},
                    MalformedCase{"TwoRoots", plist("<array/><array/>")}, MalformedCase{"NoRoot", plist("")},
                    MalformedCase{"NotAPlist", "<html><body/></html>"},
                    MalformedCase{"TooDeep", plist(nested(PropertyList::kMaxDepth + 1))}),
    [](const auto& param) { return std::string(param.param.name); });

// A Ref of a type that no property list element stands for.
class Opaque final : public Ref {};

TEST(PropertyListTest, WrittenTreeReadsBackEqual) {
    const AutoreleasePool pool;
    Dictionary* root = Dictionary::create();
    // Markup characters appear in this value and in the key "list & more", so the writer must
    // escape both places or the text would not parse again.
    root->setObject(String::create("a <b> & c"), "text");
    // The number returns as a String holding "-12", so it is compared through intForKey and not by
    // type.
    root->setObject(Integer::create(-12), "number");
    Array* list = Array::create();
    // An empty string and an empty dictionary must be written as elements of their own. If either
    // were dropped, the count of 2 would not hold.
    list->addObject(String::create(""));
    list->addObject(Dictionary::create());
    root->setObject(list, "list & more");

    const auto text = PropertyList::write(*root);
    ASSERT_TRUE(text.has_value());
    const auto result = PropertyList::parse(*text);
    ASSERT_TRUE(result.root) << result.error;
    const auto* back = dynamic_cast<Dictionary*>(result.root.get());
    ASSERT_NE(back, nullptr);
    // The key lists are compared as vectors, so the order of the keys must survive as well as
    // their names.
    EXPECT_EQ(back->allKeys(), root->allKeys());
    EXPECT_EQ(back->stringForKey("text"), "a <b> & c");
    EXPECT_EQ(back->intForKey("number"), -12);
    const auto* backList = back->get<Array>("list & more");
    ASSERT_NE(backList, nullptr);
    ASSERT_EQ(backList->count(), 2u);
    EXPECT_EQ(backList->get<String>(0)->getString(), "");
    EXPECT_EQ(backList->get<Dictionary>(1)->count(), 0u);
}

// XML parsing turns a raw CR (alone or before LF) into LF, so the writer must not leave one raw.
TEST(PropertyListTest, LineEndsInKeysAndTextReadBackAsWritten) {
    for (const std::string text : {"\r", "a\rb", "\r\n", "\n", "x\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        const AutoreleasePool pool;
        Dictionary* root = Dictionary::create();
        // The text serves as key and value at once, so one round trip checks the escaping of both.
        root->setObject(String::create(text), text);

        const auto written = PropertyList::write(*root);
        ASSERT_TRUE(written.has_value());
        const auto result = PropertyList::parse(*written);
        const auto* back = dynamic_cast<Dictionary*>(result.root.get());
        // Casting a null root gives null as well, so a failed parse ends here and shows its error.
        ASSERT_NE(back, nullptr) << result.error;
        EXPECT_EQ(back->allKeys(), std::vector<std::string>{text});
        // The fallback "missing" tells a key that was not found from one whose value was changed.
        EXPECT_EQ(back->stringForKey(text, "missing"), text);
    }
}

TEST(PropertyListTest, WriterRefusesObjectsAPropertyListCannotHold) {
    const AutoreleasePool pool;
    Array* list = Array::create();
    list->addObject(String::create("fine"));
    auto* opaque = new Opaque();
    list->addObject(opaque);
    // The list holds its own reference, so the one from new is given up here and the object goes
    // away with the list.
    opaque->release();
    // One unsupported element makes the whole write return no text, although the string before it
    // could have been written.
    EXPECT_FALSE(PropertyList::write(*list).has_value());
}

}  // namespace
}  // namespace engine
