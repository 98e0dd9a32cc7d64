#include "engine/services/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/FileSizeLimit.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class UserDefaultTest : public testing::Test {
  protected:
    UserDefaultTest() {
        FileUtils::getInstance().setWritablePath(dir.path());
        settings.reload();
    }

    [[nodiscard]] std::string settingsFile() const { return dir.path() + UserDefault::kFileName; }

    // A symlink at dir/`name` to a file outside the directory holding "victim"; returns its path.
    std::string plantLink(const std::string& name) const {
        const std::string victim = outside.write("victim-of-" + name, "victim");
        fs::create_symlink(victim, dir.path() + name);
        return victim;
    }

    test::TempDir dir;
    test::TempDir outside;
    UserDefault& settings = UserDefault::getInstance();
    LogCapture logs;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 0);
    EXPECT_EQ(settings.getIntegerForKey("gameLanguage", 5), 5);
    EXPECT_FALSE(settings.getBoolForKey("Skate"));
    EXPECT_TRUE(settings.getBoolForKey("House", true));
    EXPECT_FALSE(fs::exists(settingsFile()));  // reading alone writes nothing
    EXPECT_TRUE(logs.lines().empty());         // a first run is not an error
}

TEST_F(UserDefaultTest, FlushedValuesSurviveAReload) {
    settings.setIntegerForKey("UnitScene", 1);
    settings.setIntegerForKey("negative", -2147483647 - 1);
    settings.setBoolForKey("Skate", true);
    settings.setBoolForKey("House", false);
    ASSERT_TRUE(settings.flush());

    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
    EXPECT_EQ(settings.getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_TRUE(settings.getBoolForKey("Skate"));
    EXPECT_FALSE(settings.getBoolForKey("House", true));
    EXPECT_EQ(settings.filePath(), settingsFile());
}

TEST_F(UserDefaultTest, UnflushedChangesAreDroppedByAReload) {
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());
    settings.setIntegerForKey("UnitScene", 2);
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 2);

    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

TEST_F(UserDefaultTest, FollowsTheWritableDirectory) {
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());

    const test::TempDir other;
    FileUtils::getInstance().setWritablePath(other.path());
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 0);
    settings.setIntegerForKey("UnitScene", 3);
    ASSERT_TRUE(settings.flush());

    FileUtils::getInstance().setWritablePath(dir.path());
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

TEST_F(UserDefaultTest, ValueOfAnotherKindGivesTheDefault) {
    settings.setBoolForKey("flag", true);
    settings.setIntegerForKey("number", 2);
    EXPECT_EQ(settings.getIntegerForKey("flag", 9), 9);
    EXPECT_TRUE(settings.getBoolForKey("number"));  // non-zero integers read as true
}

TEST_F(UserDefaultTest, HandWrittenPlistLeavesAreRead) {
    dir.write(UserDefault::kFileName,
              "<plist><dict><key>gameLanguage</key><integer>1</integer>"
              "<key>SnowMan</key><true/><key>nested</key><dict/></dict></plist>");
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("gameLanguage"), 1);
    EXPECT_TRUE(settings.getBoolForKey("SnowMan"));
    EXPECT_EQ(settings.getIntegerForKey("nested", 4), 4);
}

struct CorruptCase {
    const char* name;
    std::string content;
};

class UserDefaultCorruptTest : public UserDefaultTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(UserDefaultCorruptTest, CorruptFileReadsAsDefaultsWithALogLine) {
    dir.write(UserDefault::kFileName, GetParam().content);
    settings.reload();

    EXPECT_EQ(settings.getIntegerForKey("UnitScene", 0), 0);
    EXPECT_FALSE(settings.getBoolForKey("Skate"));
    EXPECT_EQ(logs.count(settingsFile()), 1u);

    // The store stays usable: the next flush replaces the corrupt file.
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

INSTANTIATE_TEST_SUITE_P(Contents, UserDefaultCorruptTest,
                         testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Zeros", std::string(4, '\0')},
                                         CorruptCase{"Truncated", "<plist><dict><key>UnitScene</key><str"},
                                         CorruptCase{"ArrayRoot",
                                                     "<plist><array><string>1</string></array></plist>"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserDefaultTest, HalfWrittenTemporaryFromACrashIsIgnored) {
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());
    // What a save interrupted before its rename leaves behind.
    const std::string leftover = std::string(UserDefault::kFileName) + ".tmp";
    dir.write(leftover, "<plist><dict><key>UnitScene</key><integer>2");

    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);

    settings.setIntegerForKey("UnitScene", 2);
    ASSERT_TRUE(settings.flush());
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 2);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{UserDefault::kFileName, leftover}));
}

TEST_F(UserDefaultTest, StartUpRemovesOnlyTheSettingsOwnTemporaries) {
    const std::string settingsTemporary = std::string(UserDefault::kFileName) + ".0123456789ab.tmp";
    dir.write(settingsTemporary, "<plist><dict><key>UnitScene</key><integer>2");
    dir.write("photo.png.0123456789ab.tmp", "\x89PNG");

    settings.reload();
    EXPECT_EQ(dir.entries(), std::set<std::string>{"photo.png.0123456789ab.tmp"});
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 0);
}

struct PlantedLinkCase {
    const char* name;
    bool atOldTemporaryName;  // "UserDefault.xml.tmp", the name the save's temporary once had
    bool atSettingsFile;
};

class UserDefaultPlantedLinkTest : public UserDefaultTest,
                                   public testing::WithParamInterface<PlantedLinkCase> {};

// A save never writes through a planted link: the temporary is a new file of its own, and a link
// at the settings file itself is replaced by the rename (the link goes, its victim keeps its
// content, the settings file becomes a regular file). Links at other names stay as planted.
TEST_P(UserDefaultPlantedLinkTest, SavesNeverWriteThroughAPlantedLink) {
    const std::string oldTemporaryName = std::string(UserDefault::kFileName) + ".tmp";
    std::set<std::string> expectedEntries{UserDefault::kFileName};
    std::vector<std::string> victims;
    if (GetParam().atOldTemporaryName) {
        victims.push_back(plantLink(oldTemporaryName));
        expectedEntries.insert(oldTemporaryName);
    }
    if (GetParam().atSettingsFile) {
        victims.push_back(plantLink(UserDefault::kFileName));
    }

    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());
    settings.setBoolForKey("Skate", true);
    ASSERT_TRUE(settings.flush());

    for (const std::string& victim : victims) {
        EXPECT_EQ(FileUtils::getInstance().getFileData(victim), "victim") << victim;
    }
    EXPECT_FALSE(fs::is_symlink(settingsFile()));
    EXPECT_EQ(dir.entries(), expectedEntries);
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
    EXPECT_TRUE(settings.getBoolForKey("Skate"));
}

INSTANTIATE_TEST_SUITE_P(Links, UserDefaultPlantedLinkTest,
                         testing::Values(PlantedLinkCase{"AtTheOldTemporaryName", true, false},
                                         PlantedLinkCase{"AtTheSettingsFile", false, true},
                                         PlantedLinkCase{"AtBoth", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserDefaultTest, FailedFlushKeepsThePreviousFileAndTheValuesInMemory) {
    settings.setIntegerForKey("UnitScene", 1);
    ASSERT_TRUE(settings.flush());
    const std::string oldTemporaryName = std::string(UserDefault::kFileName) + ".tmp";
    const std::string victim = plantLink(oldTemporaryName);

    settings.setIntegerForKey("UnitScene", 2);
    {
        const test::FileSizeLimit full;
        EXPECT_FALSE(settings.flush());
    }
    EXPECT_TRUE(logs.contains(settingsFile()));
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 2);
    // The failed save's own temporary is gone; the planted link is not the save's to remove.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{UserDefault::kFileName, oldTemporaryName}));
    EXPECT_EQ(FileUtils::getInstance().getFileData(victim), "victim");

    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
}

// A child process dies in the middle of writing a large save: a file-size limit below the size
// of the new file makes the kernel kill it (SIGXFSZ) once the write crosses the limit.
TEST_F(UserDefaultTest, ProcessKilledWhileSavingKeepsThePreviousValues) {
    settings.setIntegerForKey("UnitScene", 1);
    settings.setBoolForKey("Skate", true);
    ASSERT_TRUE(settings.flush());
    const auto previousSize = fs::file_size(settingsFile());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::setEcho(false);
        settings.setIntegerForKey("UnitScene", 2);
        for (int key = 0; key < 2000; ++key) {
            settings.setIntegerForKey("filler" + std::to_string(key), key);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{static_cast<rlim_t>(previousSize) + 4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        settings.flush();
        _exit(0);  // reached only if the save was never cut short
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was expected to be cut short";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The killed save left its temporary; the next start removes it and reads the previous set.
    const std::set<std::string> leftBehind = dir.entries();
    ASSERT_EQ(leftBehind.size(), 2u);
    EXPECT_TRUE(std::any_of(leftBehind.begin(), leftBehind.end(), [](const std::string& name) {
        return name.starts_with(std::string(UserDefault::kFileName) + ".") && name.ends_with(".tmp");
    }));
    settings.reload();
    EXPECT_EQ(dir.entries(), std::set<std::string>{UserDefault::kFileName});
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 1);
    EXPECT_TRUE(settings.getBoolForKey("Skate"));
    EXPECT_EQ(settings.getIntegerForKey("filler0", -1), -1);
    EXPECT_FALSE(logs.contains("unreadable"));

    // The next save from this process goes through over the leftover temporary file.
    settings.setIntegerForKey("UnitScene", 3);
    ASSERT_TRUE(settings.flush());
    settings.reload();
    EXPECT_EQ(settings.getIntegerForKey("UnitScene"), 3);
}

}  // namespace
}  // namespace engine
