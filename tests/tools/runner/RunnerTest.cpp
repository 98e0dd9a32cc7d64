// The runner as a user runs it: the executable on a script file, its exit status, its messages,
// the trace it writes and the screenshot.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run leaves for a test to judge. The status stays -1 when the shell did not exit
// normally, which no expected exit code equals.
struct Outcome {
    int status = -1;
    std::string messages;  // standard error
};

// Gives a test its own temporary directory for the script, the captured messages and the runner's
// output. Several runs within one test share it, so a later run overwrites script.txt and
// messages.txt, and results must be read before the next run.
class RunnerTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string; the
        // finished name is then taken from that same string.
        std::string pattern = (fs::temp_directory_path() / "winter-runner-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the tear-down.
        std::error_code ignored;
        fs::remove_all(m_directory, ignored);
    }

    // The usual run: the configured asset root, and output in the directory that traceLines()
    // without an argument reads back.
    Outcome run(const std::string& script) { return runIn(m_directory, WINTER_ASSET_DIR, out(), script); }

    // The runner started from `workingDirectory`, where a relative `assets` or `outDirectory` starts.
    Outcome runIn(const fs::path& workingDirectory, const std::string& assets, const fs::path& outDirectory,
                  const std::string& script) {
        const fs::path scriptFile = m_directory / "script.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the shell starts the runner that reads the file.
        std::ofstream(scriptFile) << script;
        const fs::path messages = m_directory / "messages.txt";
        // The cd comes first because the runner resolves relative paths from its working
        // directory; with && the runner does not start at all if the cd fails. Single quotes keep
        // spaces in the paths intact, so no path may itself contain one. The two redirections
        // belong to the runner's command, which leaves its standard error alone in the messages
        // file.
        const std::string command = "cd '" + workingDirectory.string() +
                                    "' && '" WINTER_RUNNER "' --assets '" + assets + "' --out '" +
                                    outDirectory.string() + "' '" + scriptFile.string() + "' 2>'" +
                                    messages.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not an exit code: on Linux an exit code of 2 comes back
        // as 512, and WEXITSTATUS turns it into 2 again. The messages are read after the shell has
        // ended, so they are complete.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(messages)};
    }

    [[nodiscard]] const fs::path& directory() const { return m_directory; }
    [[nodiscard]] fs::path out() const { return m_directory / "out"; }

    // Reads from the test's own working directory, not the runner's. After a run with a relative
    // output directory the caller must join it to that run's working directory, as in directory()
    // / "relative". A missing trace gives an empty list, because readFile() then returns an empty
    // string.
    [[nodiscard]] std::vector<std::string> traceLines(const fs::path& outDirectory) const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(outDirectory / "trace.jsonl"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    [[nodiscard]] std::vector<std::string> traceLines() const { return traceLines(out()); }

    // Opened in binary mode so that PNG bytes arrive unchanged. A file that is missing and one
    // that is empty both give "", so tests that compare two files check for emptiness too.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    fs::path m_directory;
};

// A piece of a host record without braces, spliced between raw strings to build the expected
// lines.
constexpr const char* kActivity = R"("class":"com/zelkoria/english/winter/QuobiGameActivity")";

// The menu waits for the intro; Back asks the host, which says stay; an item is chosen; a shot; the
// host is told to quit.
constexpr const char* kShortScript = R"(# the main menu's first seconds
clock 2016-01-01T00:00:00Z
at 1 host movie-end
at 2 back
at 2.5 host cancel-close
at 10 tap 288 100
at 10.5 shot menu.png
at 11 host close-app
)";

// Finds the first line equal to the whole text, so key order and number format count as well. A
// missing line is recorded as a failure, but the test goes on with lines.size(), an index past the
// end that callers must not use to read a line.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return i;
        }
    }
    ADD_FAILURE() << "missing trace line " << line;
    return lines.size();
}

// Some effects carry the time of their script event, such as the log at 1.0, while others appear
// 0.017 s later: the tap at 10 is logged at 10.017, and close-app at 11 gives the null scene at
// 11.017.
TEST_F(RunnerTest, ShortScriptGivesTheExpectedTraceLinesInOrder) {
    const Outcome outcome = run(kShortScript);
    ASSERT_EQ(outcome.status, 0) << outcome.messages;

    const std::vector<std::string> lines = traceLines();
    const std::vector<std::string> expected = {
        R"({"t":0.0,"type":"host",)" + std::string(kActivity) +
            R"(,"method":"sendMSG_UmengAnalytics","signature":"(Ljava/lang/String;I)V","args":["ZWMainScene",1]})",
        R"({"t":0.0,"type":"analytics","name":"ZWMainScene","kind":1})",
        R"({"t":0.0,"type":"host",)" + std::string(kActivity) +
            R"(,"method":"sendMSG_PlayVedio","signature":"()V","args":[]})",
        R"({"t":1.0,"type":"log","text":"########ANDROIDPlayMovie  removeMoviePlayer"})",
        R"({"t":1.017,"type":"scene","layer":"ZWMainScene"})",
        R"({"t":2.0,"type":"host",)" + std::string(kActivity) +
            R"(,"method":"sendMSG_ColoseAPPDialog","signature":"()V","args":[]})",
        R"({"t":10.017,"type":"log","text":"menubutton 1"})",
        R"({"t":10.017,"type":"audio","op":"playEffect","file":"PublicAudio/pubclick.mp3","loop":false})",
        R"({"t":10.017,"type":"analytics","name":"unit_ClickFlashCard","kind":0})",
        R"({"t":11.017,"type":"scene","layer":null})",
    };
    // Other lines may stand between the expected ones; only their order counts. A missing line
    // sets previous to lines.size(), so the lines after it are then reported as out of order too,
    // and the first message is the one to follow.
    std::size_t previous = 0;
    for (const std::string& line : expected) {
        const std::size_t at = indexOf(lines, line);
        EXPECT_GE(at, previous) << line << " is out of order";
        previous = at;
    }
    // No scene runs before the intro's end.
    EXPECT_LT(indexOf(lines, expected[3]), indexOf(lines, expected[4]));
    // expected[4] is the main scene's line. A scene record standing before it fails here even if
    // its layer or time differs from the expected one.
    for (std::size_t i = 0; i < indexOf(lines, expected[4]); ++i) {
        EXPECT_EQ(lines[i].find(R"("type":"scene")"), std::string::npos) << lines[i];
    }
}

TEST_F(RunnerTest, EveryTraceLineIsAJsonObjectWithTimeAndType) {
    ASSERT_EQ(run(kShortScript).status, 0);
    const std::vector<std::string> lines = traceLines();
    ASSERT_FALSE(lines.empty());
    double lastTime = 0.0;
    for (const std::string& line : lines) {
        rapidjson::Document event;
        event.Parse(line.c_str(), line.size());
        ASSERT_FALSE(event.HasParseError()) << line;
        // The order of the conditions matters: HasMember may be asked of an object only, and
        // looking up a member requires that it exists.
        ASSERT_TRUE(event.IsObject() && event.HasMember("t") && event["t"].IsNumber()) << line;
        ASSERT_TRUE(event.HasMember("type") && event["type"].IsString()) << line;
        // Equal times are allowed, because several records can belong to one moment, such as the
        // three expected at 0.0.
        EXPECT_GE(event["t"].GetDouble(), lastTime) << line;
        lastTime = event["t"].GetDouble();
    }
}

TEST_F(RunnerTest, ShotIsAPngOfTheDesignSize) {
    ASSERT_EQ(run(kShortScript).status, 0);
    const std::string png = readFile(out() / "menu.png");
    // The checks below index up to byte 23: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // type, then 4 each for width and height.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // PNG numbers are big-endian, so the first byte is the highest: 00 00 05 00 gives 5 << 8 =
    // 1280. The cast to unsigned char comes before the shift because a plain char may be signed,
    // and a byte from 0x80 up would then spread its sign over the higher bits.
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 768u);
}

// The recorder's reports come from a thread of the runner's own; their lines still carry the time
// of the frame they arrived in.
TEST_F(RunnerTest, LifecycleAndRecorderReportsReachTheGameAtTheirTimes) {
    // The script has no close-app, so this also requires status 0 from a run that ends because its
    // events are used up.
    const Outcome outcome =
        run("at 1 host movie-end\nat 2 background\nat 3 foreground\n"
            "at 4 host playback-finished\nat 4.5 host recording-finished\n");
    ASSERT_EQ(outcome.status, 0) << outcome.messages;
    const std::vector<std::string> lines = traceLines();
    std::size_t previous = 0;
    // For both lifecycle changes the delegate's log line must come before the music call it leads
    // to. The Chinese texts are compared byte for byte, so the trace must hold them unescaped and
    // in this source's encoding.
    for (const std::string line : {
             R"({"t":2.0,"type":"log","text":"AppDelegate: applicationDidEnterBackground"})",
             R"({"t":2.0,"type":"audio","op":"pauseBackgroundMusic","file":"","loop":false})",
             R"({"t":3.0,"type":"log","text":"AppDelegate: applicationWillEnterForeground"})",
             R"({"t":3.0,"type":"audio","op":"resumeBackgroundMusic","file":"","loop":false})",
             R"({"t":4.0,"type":"log","text":"播放结束！！！～～～@@～～～～"})",
             R"({"t":4.5,"type":"log","text":"录音结束！！！～～～@@～～～～"})",
         }) {
        const std::size_t at = indexOf(lines, line);
        EXPECT_GE(at, previous) << line << " is out of order";
        previous = at;
    }
}

// The skating game breaks every ice block a touch of the began set lands on: two fingers on two
// blocks break both in one event.
TEST_F(RunnerTest, ScreenJumpsAndTwoFingersReachTheScreenTogether) {
    const Outcome outcome =
        run("at 1 host movie-end\nat 2 screen skating\n"
            "at 4 two-finger 200 120 380 90 210 120 390 90 0.1\n");
    ASSERT_EQ(outcome.status, 0) << outcome.messages;
    const std::vector<std::string> lines = traceLines();
    EXPECT_NE(indexOf(lines, R"({"t":2.017,"type":"scene","layer":"ZWSCSkating"})"), lines.size());
    const std::string broken =
        R"({"t":4.0,"type":"audio","op":"playEffect","file":"Skate/audio/s77pointice.wav","loop":false})";
    // The time is part of the compared text, so a second block broken at a later time would not be
    // counted. Exactly two also rules out a block that is reported twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), broken), 2) << outcome.messages;
}

TEST_F(RunnerTest, BadScriptLineIsReportedWithItsNumberAndNothingRuns) {
    const Outcome outcome = run("clock 2016-01-01T00:00:00Z\nat 1 host movie-end\n\nat 3 tap 640\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.messages.find("script.txt:4: tap wants X Y"), std::string::npos) << outcome.messages;
    EXPECT_FALSE(fs::exists(out() / "trace.jsonl"));
}

// The movie-end and the close-app are the 2 events counted; the shot at 3 is the one left over. A
// game that quits early is reported in the messages but still gives status 0.
TEST_F(RunnerTest, EventsAfterTheGameQuitAreNotRun) {
    const Outcome outcome = run("at 1 host movie-end\nat 2 host close-app\nat 3 shot late.png\n");
    EXPECT_EQ(outcome.status, 0) << outcome.messages;
    EXPECT_NE(outcome.messages.find("2 of 3 events run"), std::string::npos) << outcome.messages;
    EXPECT_NE(outcome.messages.find("the game ended before the script did"), std::string::npos);
    EXPECT_FALSE(fs::exists(out() / "late.png"));
}

// Runs without a catalogue server repeat frame for frame, so a relative root must give the very
// trace and picture of the absolute one; the tree is found, so nothing is reported missing.
TEST_F(RunnerTest, RelativeAssetRootPlaysExactlyAsTheAbsoluteOne) {
    const std::string script = "at 1 host movie-end\nat 3 shot menu.png\n";
    // "absolute" and "relative" name the kind of asset root. As output directories both are
    // relative, so they end up under directory(), where the runner is started.
    const Outcome absolute = runIn(directory(), WINTER_ASSET_DIR, "absolute", script);
    ASSERT_EQ(absolute.status, 0) << absolute.messages;
    const std::string relativeRoot = fs::relative(WINTER_ASSET_DIR, directory()).string();
    // The temporary directory must lie outside the asset tree, so that the path really climbs out
    // of the working directory; otherwise the test would not exercise what it is for.
    ASSERT_TRUE(relativeRoot.starts_with("..")) << relativeRoot;
    const Outcome relative = runIn(directory(), relativeRoot, "relative", script);
    ASSERT_EQ(relative.status, 0) << relative.messages;

    const std::vector<std::string> lines = traceLines(directory() / "relative");
    EXPECT_EQ(lines, traceLines(directory() / "absolute"));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_EQ(line.find("cannot read"), std::string::npos) << line;
    }
    const std::string shot = readFile(directory() / "relative" / "menu.png");
    // Needed before the comparison, because two missing pictures would both read as empty strings
    // and count as equal.
    EXPECT_FALSE(shot.empty());
    // Compared inside EXPECT_TRUE so that a difference prints the short text and not the bytes of
    // two pictures.
    EXPECT_TRUE(shot == readFile(directory() / "absolute" / "menu.png")) << "the pictures differ";
}

// A root without a tree stops the runner before anything runs, naming the directory it looked in.
TEST_F(RunnerTest, AssetRootWithoutATreeFailsAtOnceNamingIt) {
    // Two incomplete trees: one directory with nothing in it, and one that has PublicImage but no
    // loading.png inside.
    fs::create_directories(directory() / "empty");
    fs::create_directories(directory() / "partial" / "PublicImage");
    struct Case {
        std::string assets;
        std::string message;
    };
    const std::string base = directory().string();
    // The message must show the absolute, tidied path whatever form the option had: "missing" is
    // reported under the working directory, and "./partial/" loses both its dot and its last
    // slash.
    const Case cases[] = {
        {base + "/missing", "no asset tree at \"" + base + "/missing\": there is no such directory"},
        {"missing", "no asset tree at \"" + base + "/missing\": there is no such directory"},
        {"empty", "no asset tree at \"" + base + "/empty\": it has no PublicImage/loading.png"},
        {"./partial/", "no asset tree at \"" + base + "/partial\": it has no PublicImage/loading.png"},
    };
    for (const Case& c : cases) {
        const Outcome outcome =
            runIn(directory(), c.assets, out(), "at 1 host movie-end\nat 3 shot menu.png\n");
        EXPECT_EQ(outcome.status, 2) << c.assets;
        EXPECT_NE(outcome.messages.find("winter-runner: " + c.message), std::string::npos)
            << c.assets << ": " << outcome.messages;
        EXPECT_FALSE(fs::exists(out() / "trace.jsonl")) << c.assets;
    }
}

// The parents' corner draws its goals picture by the stored "gameLanguage": a script's setting
// reaches the game before it starts.
TEST_F(RunnerTest, SettingLineIsStoredBeforeTheGameStarts) {
    // The three scripts differ only in what stands before these events. Each setting ends with a
    // newline because the events are appended directly to it.
    const std::string parentsCorner = "at 0.5 host movie-end\nat 1 tap 1160 725\nat 2 shot parents.png\n";
    std::vector<std::string> shots;
    for (const std::string setting : {"", "setting gameLanguage 0\n", "setting gameLanguage 1\n"}) {
        ASSERT_EQ(run(setting + parentsCorner).status, 0) << setting;
        // The picture is read at once, since the next run writes to the same name.
        shots.push_back(readFile(out() / "parents.png"));
        ASSERT_FALSE(shots.back().empty()) << setting;
    }
    // With no setting the picture must equal that of value 0, and value 1 must change it. The
    // second check shows that the setting has an effect at all; the first alone would also hold if
    // it were ignored.
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_NE(shots[0], shots[2]);
}

// Status 1 stands for a script that was accepted but failed while running, unlike the 2 given for
// a bad script line or asset root.
TEST_F(RunnerTest, ShotBeforeAnyFrameFailsWithItsLine) {
    const Outcome outcome = run("at 0 shot first.png\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.messages.find("script.txt:1: no frame has been drawn yet"), std::string::npos)
        << outcome.messages;
}

// A child's whole dressing-up game from the start of the app: the menu's winter home, the house,
// the remote control, the door, the five pieces dragged onto the dog, and back to the winter home.
// The dog is drawn in second 1451606404, when the game opens 3.5 s after the start.
constexpr const char* kDressingUpScript = R"(seed-second 1451606401
at 1 host movie-end
at 2 tap 640 384
at 3 tap 718 425
at 8.6 tap 88 160
at 12 tap 957 287
at 15.6 drag 236 186 351 260 0.3
at 18.3 drag 236 186 420 234 0.3
at 21 drag 236 186 417 471 0.3
at 23.7 drag 236 186 424 252 0.3
at 26.4 drag 236 186 390 270 0.3
at 34 tap 49 733
at 35 shot home.png
)";

// The drop points are fixed in the script, so they fit only the dog drawn from that second:
// 1451606401 plus 3.5 s falls in second 1451606404. Changing the seed or the times before the game
// opens can therefore leave pieces off the dog.
TEST_F(RunnerTest, TheDressingUpGamePlaysThroughOnTheGeneratedTreeWithNothingMissing) {
    const Outcome outcome = run(kDressingUpScript);
    ASSERT_EQ(outcome.status, 0) << outcome.messages;
    const std::vector<std::string> lines = traceLines();
    std::vector<std::string> scenes;
    int piecesOn = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        if (line.find(R"("type":"scene")") != std::string::npos) {
            // Cutting the line at "layer" drops the time, so the list below fixes the order of the
            // scenes but not their moments. A scene that is extra, repeated or missing still fails
            // it.
            scenes.push_back(line.substr(line.find(R"("layer":)")));
        }
        // The comparison adds 1 for a line with the sound and 0 for others, so the five drags must
        // give a total of 5.
        piecesOn +=
            line.find(R"("op":"playEffect","file":"inHouse/audio/s75clothesok.wav")") != std::string::npos;
    }
    EXPECT_EQ(scenes,
              (std::vector<std::string>{R"("layer":"ZWMainScene"})", R"("layer":"ZWSnowHomeLayer"})",
                                        R"("layer":"ZWLoadingLayer"})", R"("layer":"ECinhouseLayer"})",
                                        R"("layer":"ZWSnowHomeLayer"})"}));
    EXPECT_EQ(piecesOn, 5);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("inHouse/audio/s75dogwanttoplay.mp3") != std::string::npos;
                           }),
              lines.end());
}

}  // namespace
