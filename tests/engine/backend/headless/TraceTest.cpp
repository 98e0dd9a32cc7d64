/*
 * Checks the text form of a recorded session, one JSON object to a line. The first test plays a
 * short session on a layer that causes several kinds of event, writes the trace and parses it
 * again with RapidJSON. The others bypass the harness: one compares hand-made events with their
 * exact lines, the other checks the order of lines when times are equal or out of order.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JniHelper.h"
#include "tests/engine/backend/headless/ProbeLayers.h"

namespace engine::test {
namespace {

// On a tap: an effect, a page-start record and a file; Back logs a line.
class TraceLayer : public Layer {
  public:
    static TraceLayer* create() { return createAutoreleased<TraceLayer>(); }
    bool init() override {
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return Layer::init();
    }
    // Claims the touch; the release that does the work below would otherwise not arrive.
    bool onTouchBegan(Touch* /*touch*/) override { return true; }
    // The order of these calls is the order the test expects: audio, then host and its analytics
    // event. The file comes last because it is found when the step ends.
    void onTouchEnded(Touch* /*touch*/) override {
        AudioEngine::getInstance().playEffect("PublicAudio/pubsnow.mp3", true);
        JniMethodInfo info;
        if (JniHelper::getStaticMethodInfo(info, kActivity, kAnalytics, kAnalyticsSignature)) {
            // The quotes must be escaped in the trace for the line to parse, both as a host
            // argument and as the analytics name.
            jstring name = info.env->NewStringUTF("Trace\"Layer\"");
            info.env->CallStaticVoidMethod(info.classID, info.methodID, name, 1);
            info.env->DeleteLocalRef(name);
        }
        std::ofstream(FileUtils::getInstance().getWritablePath() + "quobiabc.png") << "picture";
    }
    // The tab is a control character, which JSON strings may hold only in escaped form.
    void keyBackClicked() override { log("back\twith a tab"); }
};

// A line that does not parse is reported and kept as a document, so positions in the result still
// match the lines of the text.
std::vector<rapidjson::Document> parseLines(const std::string& text) {
    std::vector<rapidjson::Document> documents;
    std::istringstream lines(text);
    // The newline that ends the last line does not produce an extra, empty document.
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document& document = documents.emplace_back();
        document.Parse(line.c_str(), line.size());
        EXPECT_FALSE(document.HasParseError()) << line;
    }
    return documents;
}

TEST(Trace, ParsesBackWithEveryFieldInOrder) {
    HeadlessHarness h;
    h.addHostMethod(kActivity, kAnalytics, kAnalyticsSignature);
    h.runScene(sceneWith(TraceLayer::create()));
    // Half a second is 30 frames. The tap releases one frame later, at 31 / 60 = 0.517, and after
    // 15 more frames Back logs at 46 / 60 = 0.767.
    h.advance(0.5);
    h.tap(10, 10);
    h.advance(0.25);
    h.back();

    std::ostringstream out;
    h.writeTrace(out);
    const std::vector<rapidjson::Document> lines = parseLines(out.str());
    // An ASSERT, because the checks below index the lines up to 5.
    ASSERT_EQ(lines.size(), 6u) << out.str();

    std::vector<std::string> types;
    double previous = 0.0;
    for (const rapidjson::Document& line : lines) {
        // Checked before the fields are read, because RapidJSON's operator[] needs an object.
        ASSERT_TRUE(line.IsObject());
        ASSERT_TRUE(line["t"].IsNumber());
        // Equal times are allowed: the events of one step share theirs.
        EXPECT_GE(line["t"].GetDouble(), previous);
        previous = line["t"].GetDouble();
        types.emplace_back(line["type"].GetString());
    }
    EXPECT_EQ(types, (std::vector<std::string>{"scene", "audio", "host", "analytics", "file", "log"}));

    // Times are written with three decimals, so 1 / 60 reads back as 0.017.
    EXPECT_DOUBLE_EQ(lines[0]["t"].GetDouble(), 0.017);
    EXPECT_STREQ(lines[0]["layer"].GetString(), "TraceLayer");

    const rapidjson::Document& audio = lines[1];
    EXPECT_DOUBLE_EQ(audio["t"].GetDouble(), 0.517);
    EXPECT_STREQ(audio["op"].GetString(), "playEffect");
    EXPECT_STREQ(audio["file"].GetString(), "PublicAudio/pubsnow.mp3");
    EXPECT_TRUE(audio["loop"].GetBool());

    const rapidjson::Document& host = lines[2];
    EXPECT_STREQ(host["class"].GetString(), kActivity);
    EXPECT_STREQ(host["method"].GetString(), kAnalytics);
    EXPECT_STREQ(host["signature"].GetString(), kAnalyticsSignature);
    ASSERT_TRUE(host["args"].IsArray());
    // The size is checked before the two elements are read.
    ASSERT_EQ(host["args"].Size(), 2u);
    EXPECT_STREQ(host["args"][0].GetString(), "Trace\"Layer\"");
    EXPECT_EQ(host["args"][1].GetInt(), 1);

    EXPECT_STREQ(lines[3]["name"].GetString(), "Trace\"Layer\"");
    EXPECT_EQ(lines[3]["kind"].GetInt(), 1);

    EXPECT_STREQ(lines[4]["path"].GetString(), "quobiabc.png");
    // The length of "picture".
    EXPECT_EQ(lines[4]["size"].GetUint64(), 7u);

    EXPECT_STREQ(lines[5]["text"].GetString(), "back\twith a tab");
    EXPECT_DOUBLE_EQ(lines[5]["t"].GetDouble(), 0.767);
}

TEST(Trace, WritesEachKindOfEventAsDocumented) {
    struct Case {
        TraceEvent event;
        const char* line;
    };
    // The rows cover the special cases of the format: an empty layer becomes null, 12.3456 is
    // rounded to 12.346, a missing volume is left out and an empty argument list stays as [].
    // Bytes that are not valid UTF-8 are each replaced by U+FFFD, so the cut character and the
    // overlong pair give two apiece and the stray byte one. The legacy pair D6 B4 happens to be
    // valid UTF-8 and passes unchanged.
    const Case cases[] = {
        {SceneEvent{1.0 / 60.0, "ZWMainScene"}, R"({"t":0.017,"type":"scene","layer":"ZWMainScene"})"},
        {SceneEvent{2.0, ""}, R"({"t":2.0,"type":"scene","layer":null})"},
        {HostEvent{0.0, "a/B", "m", "(Ljava/lang/String;ZI)V", {std::monostate{}, true, jint{-3}}},
         R"({"t":0.0,"type":"host","class":"a/B","method":"m","signature":"(Ljava/lang/String;ZI)V","args":[null,true,-3]})"},
        {HostEvent{0.5, "a/B", "n", "()V", {}},
         R"({"t":0.5,"type":"host","class":"a/B","method":"n","signature":"()V","args":[]})"},
        {AnalyticsEvent{12.3456, "unit_ClickMainBtn", 0},
         R"({"t":12.346,"type":"analytics","name":"unit_ClickMainBtn","kind":0})"},
        {AudioEvent{0.25, "stopAllEffects", "", false, std::nullopt},
         R"({"t":0.25,"type":"audio","op":"stopAllEffects","file":"","loop":false})"},
        {AudioEvent{0.25, "setBackgroundMusicVolume", "", false, 0.5f},
         R"({"t":0.25,"type":"audio","op":"setBackgroundMusicVolume","file":"","loop":false,"volume":0.5})"},
        {LogEvent{3.0, "jni:此方法不存在\n"},
         "{\"t\":3.0,\"type\":\"log\",\"text\":\"jni:此方法不存在\\n\"}"},
        {LogEvent{3.5, "cut \xE6\x89 mid-character, stray \xFF, overlong \xC0\xAF, legacy \xD6\xB4执"},
         "{\"t\":3.5,\"type\":\"log\",\"text\":\"cut \xEF\xBF\xBD\xEF\xBF\xBD mid-character, stray "
         "\xEF\xBF\xBD, "
         "overlong \xEF\xBF\xBD\xEF\xBF\xBD, legacy \xD6\xB4执\"}"},
        {FileEvent{4.0, "imageCache/x.png", 1234},
         R"({"t":4.0,"type":"file","path":"imageCache/x.png","size":1234})"},
    };
    for (const Case& c : cases) {
        // The line is compared without a newline at its end.
        EXPECT_EQ(toTraceLine(c.event), c.line);
    }
}

TEST(Trace, OrdersByTimeAndKeepsArrivalAmongEqualTimes) {
    // "b" arrives before "a" but is later, so it moves behind it; "b" and "c" share a time and
    // must keep their order, which calls for a stable sort.
    const std::vector<TraceEvent> events = {LogEvent{0.5, "b"}, LogEvent{0.25, "a"}, LogEvent{0.5, "c"}};
    EXPECT_EQ(toTraceLines(events), (std::vector<std::string>{R"({"t":0.25,"type":"log","text":"a"})",
                                                              R"({"t":0.5,"type":"log","text":"b"})",
                                                              R"({"t":0.5,"type":"log","text":"c"})"}));
}

}  // namespace
}  // namespace engine::test
