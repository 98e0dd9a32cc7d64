/*
 * Feeds whole server replies to ZWCatalogueReply::iconUrlsOf and compares what comes back. The
 * outcome is either a list of URLs in the order of the reply, possibly empty, or no value when the
 * reply cannot be used. Most bodies are built by reply(), which wraps a list into an otherwise
 * good reply, so that a case differs from a good one in a single point. Cases that need another
 * shape spell out the whole text.
 */
#include "Classes/ZWCatalogueReply.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Urls = std::optional<std::vector<std::string>>;

// The pieces one after another (built by appending: GCC 12 warns falsely on literal + string).
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// A reply with the given new-releases list, as the server writes it.
std::string reply(std::string_view list, std::string_view code = R"("0")") {
    // Both arguments go in as raw JSON, quotes included: the default code is the string "0", while
    // passing 0 without quotes gives a number, which must be refused.
    return joined({R"({"code":)", code, R"(,"msg":"ok","obj":{"3:other":[],"7:新品上线":[)", list, "]}}"});
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct ReplyCase {
    const char* name;
    std::string body;
    Urls urls;
};

// Without this, GoogleTest would print the whole structure for a failing case, which for the deep
// reply means 200,000 brackets.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class CatalogueReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(CatalogueReplyTest, GivesTheIconUrlsOfAUsableReplyOnly) {
    // Compares optionals, so an empty list and no value count as different results.
    EXPECT_EQ(ZWCatalogueReply::iconUrlsOf(GetParam().body), GetParam().urls);
}

// 100,000 arrays inside each other. A parser that calls itself once per level would risk running
// out of stack on it, even though the member is ignored.
const std::string kDeep = joined({std::string(100000, '['), std::string(100000, ']')});

INSTANTIATE_TEST_SUITE_P(
    Replies, CatalogueReplyTest,
    testing::Values(
        ReplyCase{
            "InDisplayOrder",
            reply(R"({"image_path":"http://h/b.png","id":2},{"name":"x","image_path":"https://h/a.png"})"),
            Urls{{"http://h/b.png", "https://h/a.png"}}},
        ReplyCase{"EmptyList", reply(""), Urls{std::vector<std::string>{}}},
        ReplyCase{"EscapesDecoded", reply(R"({"image_path":"http:\/\/h\/\u00e9\ud83d\ude00\"\\\t.png"})"),
                  Urls{{"http://h/\xC3\xA9\xF0\x9F\x98\x80\"\\\t.png"}}},
        ReplyCase{
            "EscapedNames",
            R"({"\u0063ode":"0","obj":{"7:\u65b0\u54c1\u4e0a\u7ebf":[{"image_\u0070ath":"http://h/1.png"}]}})",
            Urls{{"http://h/1.png"}}},
        ReplyCase{
            "FirstOfANameCounts",
            R"({"code":"0","code":"1","obj":{"7:新品上线":[{"image_path":"http://h/1.png","image_path":7}],)"
            R"("7:新品上线":[]},"obj":[]})",
            Urls{{"http://h/1.png"}}},
        ReplyCase{"ByteOrderMarkAndSpace",
                  joined({"\xEF\xBB\xBF \r\n\t", reply(R"({"image_path":"http://h/1.png"})"), "\n"}),
                  Urls{{"http://h/1.png"}}},
        // RapidJSON skips each byte of the mark that is there, so a partial one is skipped too.
        ReplyCase{"PartialByteOrderMark", joined({"\xEF\xBF", reply(R"({"image_path":"http://h/1.png"})")}),
                  Urls{{"http://h/1.png"}}},
        ReplyCase{"DeepIgnoredMember",
                  joined({R"({"deep":)", kDeep, R"(,"code":"0","obj":{"7:新品上线":[]}})"}),
                  Urls{std::vector<std::string>{}}},
        ReplyCase{"IgnoredScalarsOfEveryKind",
                  reply(R"({"image_path":"http://h/1.png","n":[-0.5e+3,0,true,false,null]})"),
                  Urls{{"http://h/1.png"}}},
        ReplyCase{"CodeNotZero", reply("", R"("1")"), std::nullopt},
        ReplyCase{"CodeANumber", reply("", "0"), std::nullopt},
        ReplyCase{"NoCode", R"({"obj":{"7:新品上线":[]}})", std::nullopt},
        ReplyCase{"ObjAnArray", R"({"code":"0","obj":[]})", std::nullopt},
        ReplyCase{"NoList", R"({"code":"0","obj":{"3:other":[]}})", std::nullopt},
        ReplyCase{"ListAnObject", R"({"code":"0","obj":{"7:新品上线":{}}})", std::nullopt},
        ReplyCase{"ElementAString", reply(R"("http://h/1.png")"), std::nullopt},
        ReplyCase{"ElementWithoutPath", reply(R"({"image_path":"http://h/1.png"},{"path":"x"})"),
                  std::nullopt},
        ReplyCase{"PathANumber", reply(R"({"image_path":1})"), std::nullopt},
        ReplyCase{"RootAnArray", joined({"[", reply(""), "]"}), std::nullopt},
        ReplyCase{"TrailingComma", reply(R"({"image_path":"http://h/1.png"},)"), std::nullopt},
        ReplyCase{"TextAfterTheRoot", joined({reply(""), " {}"}), std::nullopt},
        // RapidJSON reads a zero byte as the end of the text, as a C string ends.
        ReplyCase{"TextAfterAZeroByteIgnored", joined({reply(""), std::string_view("\0 {}", 4)}),
                  Urls{std::vector<std::string>{}}},
        ReplyCase{"Truncated", reply("").substr(0, 30), std::nullopt},
        ReplyCase{"RawControlCharacter", reply("{\"image_path\":\"http://h/\n.png\"}"), std::nullopt},
        ReplyCase{"LoneFirstSurrogate", reply(R"({"image_path":"http://h/\ud83d.png"})"), std::nullopt},
        ReplyCase{"LeadingZero", reply(R"({"image_path":"http://h/1.png","n":01})"), std::nullopt},
        ReplyCase{"NumberTooBig", reply(R"({"image_path":"http://h/1.png","n":1e400})"), std::nullopt},
        ReplyCase{"BadLiteral", reply(R"({"image_path":"http://h/1.png","n":nul})"), std::nullopt},
        ReplyCase{"Empty", "", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
