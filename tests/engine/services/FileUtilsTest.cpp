/*
 * Exercises path lookup, whole-file reads, atomic writes, clean-up of leftover temporaries and
 * property list loading. The fixture points the shared FileUtils instance at two temporary
 * directories, one as asset root and one as writable directory. Cases plant files or links there,
 * call the instance or its static writers, and then compare the content read back, the exact set
 * of directory entries and the captured log lines. Failures are expected to show up as return
 * values, empty containers and log lines.
 */
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "tests/engine/services/FileSizeLimit.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public testing::Test {
  protected:
    // The instance outlives each case, so both roots are set again before every test body. The
    // members below are initialised before this body runs, which is why they can be used here.
    FileUtilsTest() {
        files.setAssetRoot(assets.path());
        files.setWritablePath(writable.path());
    }

    // path() ends in a slash, so cases append a name to it directly.
    test::TempDir assets;
    test::TempDir writable;
    FileUtils& files = FileUtils::getInstance();
    LogCapture logs;
};

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated) {
    // Two missing levels and no closing slash: the setter has to create the whole chain and add
    // the slash itself.
    const std::string requested = writable.path() + "nested/dir";
    files.setWritablePath(requested);
    EXPECT_EQ(files.getWritablePath(), requested + "/");
    EXPECT_TRUE(fs::is_directory(requested));

    // A path that already ends in a slash must not gain a second one.
    files.setWritablePath(writable.path());
    EXPECT_EQ(files.getWritablePath(), writable.path());
}

TEST_F(FileUtilsTest, FullPathJoinsAssetRootAndLeavesAbsolutePathsAlone) {
    std::string root = assets.path();
    root.pop_back();
    files.setAssetRoot(root);  // a root given without its slash gets one
    EXPECT_EQ(files.getAssetRoot(), assets.path());

    struct Case {
        std::string name;
        std::string full;
    };
    // The empty name stays empty instead of becoming the asset root, so a missing name cannot turn
    // into the path of a directory.
    const Case cases[] = {
        {"PublicAudio/pubsnow.mp3", assets.path() + "PublicAudio/pubsnow.mp3"},
        {"quobiabc.png", assets.path() + "quobiabc.png"},
        {"/abs/elsewhere.wav", "/abs/elsewhere.wav"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.full) << c.name;
    }
}

TEST_F(FileUtilsTest, ExistenceOfRelativeAndAbsoluteNames) {
    const std::string absolute = assets.write("snowHome/audio/s74point.wav", "RIFF");
    // A directory is present on disk but must not count as an existing file.
    fs::create_directories(assets.path() + "a/directory");

    EXPECT_TRUE(files.isFileExist("snowHome/audio/s74point.wav"));
    EXPECT_TRUE(files.isFileExist(absolute));
    EXPECT_FALSE(files.isFileExist("snowHome/audio/missing.wav"));
    EXPECT_FALSE(files.isFileExist("a/directory"));
    EXPECT_FALSE(files.isFileExist(""));
}

TEST_F(FileUtilsTest, ReadsWholeFileByteForByte) {
    // The explicit length keeps the NUL in the middle, where construction from the bare literal
    // would stop after RIFF: 4 letters, 5 single bytes and the 4 characters of " end" make 13. The
    // carriage return and line feed would expose any text translation.
    const std::string bytes("RIFF\0\x01\xff\r\n end", 13);
    assets.write("voice.wav", bytes);
    assets.write("empty.txt", "");

    EXPECT_EQ(files.getFileData("voice.wav"), bytes);
    EXPECT_EQ(files.getFileData(assets.path() + "voice.wav"), bytes);
    // An empty file has to stay distinguishable from a missing one: the optional holds a value,
    // and that value has no bytes.
    const auto empty = files.getFileData("empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// The read is sized from the file's length; a file that reports none (as /proc files do) or is
// larger than one block must still come whole.
TEST_F(FileUtilsTest, ReadsFilesWhoseReportedSizeIsZeroOrLargeToTheirEnd) {
    const auto status = files.getFileData("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->rfind("Name:", 0), 0u);
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
    // This makes 204803 bytes, not a multiple of any even block size, so the last block is a
    // partial one. The values repeat every 251 bytes, which does not divide a power of two, so a
    // block dropped or read twice would shift the pattern and fail the comparison.
    std::string large(200 * 1024 + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 251);
    }
    assets.write("large.bin", large);
    EXPECT_EQ(files.getFileData("large.bin"), large);
}

TEST_F(FileUtilsTest, MissingFileReadsAsNothingAndIsLoggedOnce) {
    EXPECT_FALSE(files.getFileData("nowhere/none.mp3").has_value());
    EXPECT_FALSE(files.getFileData("nowhere/none.mp3").has_value());
    // The match is on the path under the asset root, so the message has to name the resolved file
    // and not merely the requested name. The second failed read adds no line.
    EXPECT_EQ(logs.count(assets.path() + "nowhere/none.mp3"), 1u);
}

TEST_F(FileUtilsTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    const std::string target = writable.path() + "data.bin";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "first"));
    // Length 7 covers the six letters and the NUL after them, so the writer must go by the
    // string's size and not by its terminator.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, std::string("second\0", 7)));

    EXPECT_EQ(files.getFileData(target), std::string("second\0", 7));
    // Comparing the whole set of entries catches a stray temporary under whatever name it was
    // given.
    EXPECT_EQ(writable.entries(), std::set<std::string>{"data.bin"});
}

// Symlinks planted in the writable directory, each pointing at a file outside it.
struct PlantedLinkCase {
    // Becomes the last part of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool atOldTemporaryName;  // "<target>.tmp", the name the temporary once had
    bool atTarget;
};

class FileUtilsPlantedLinkTest : public FileUtilsTest, public testing::WithParamInterface<PlantedLinkCase> {
  protected:
    // A symlink at writable/`name` to a victim file holding "victim"; returns the victim's path.
    std::string plantLink(const std::string& name) const {
        // The victim lives in the asset directory, so it never appears among the entries of the
        // writable one. Building its name from the link's name keeps the two victims apart when
        // both links are planted.
        const std::string victim = assets.write("victim-of-" + name, "victim");
        fs::create_symlink(victim, writable.path() + name);
        return victim;
    }
};

// The temporary never opens the planted link, and the rename replaces a link at the target
// itself (the link goes, its victim keeps its content). The planted links at other names are
// not the writer's to remove.
TEST_P(FileUtilsPlantedLinkTest, AtomicWriteNeverWritesThroughAPlantedLink) {
    const std::string target = writable.path() + "data.bin";
    std::set<std::string> expectedEntries{"data.bin"};
    std::vector<std::string> victims;
    if (GetParam().atOldTemporaryName) {
        victims.push_back(plantLink("data.bin.tmp"));
        // This link is expected to survive the writes. The one at the target adds no entry of its
        // own, since data.bin is in the set already.
        expectedEntries.insert("data.bin.tmp");
    }
    if (GetParam().atTarget) {
        victims.push_back(plantLink("data.bin"));
    }

    // With a link at the target the first write meets that link, while the second meets the
    // regular file that has taken its place.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "second"));

    for (const std::string& victim : victims) {
        EXPECT_EQ(files.getFileData(victim), "victim") << victim;
    }
    // Reading the target alone would prove little, because a read through a surviving link could
    // return "second" as well. is_symlink looks at the entry itself and does not follow it.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(files.getFileData(target), "second");
    EXPECT_EQ(writable.entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(Links, FileUtilsPlantedLinkTest,
                         testing::Values(PlantedLinkCase{"AtTheOldTemporaryName", true, false},
                                         PlantedLinkCase{"AtTheTarget", false, true},
                                         PlantedLinkCase{"AtBoth", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FileUtilsTest, FailedAtomicWriteRemovesItsTemporaryAndKeepsOldContent) {
    const std::string target = writable.path() + "data.bin";
    // Must come before the size limit is in force, since this write needs to succeed and supplies
    // the content that has to survive.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "kept"));
    const std::string victim = assets.write("victim", "victim");
    // The failing write cleans up after itself, and this link checks that it removes just the
    // temporary it created and not a neighbour with a similar name.
    fs::create_symlink(victim, target + ".tmp");
    {
        // The limit holds for the whole process, so the block confines it to this single write and
        // lifts it before the results are read.
        const test::FileSizeLimit full;
        EXPECT_FALSE(FileUtils::writeFileAtomically(target, "lost"));
    }
    EXPECT_EQ(files.getFileData(target), "kept");
    EXPECT_EQ(files.getFileData(victim), "victim");
    EXPECT_EQ(writable.entries(), (std::set<std::string>{"data.bin", "data.bin.tmp"}));
    EXPECT_TRUE(logs.contains("data.bin"));

    // Without a parent directory there is nowhere to create even the temporary, and the call
    // reports that as false too.
    EXPECT_FALSE(FileUtils::writeFileAtomically(writable.path() + "no/such/dir/file", "x"));
}

// What killed writes leave behind goes at start-up: regular files named exactly as the writer
// names its temporaries. Everything else in the directory, links and directories included, stays.
TEST_F(FileUtilsTest, LeftoverTemporariesOfKilledWritesAreRemoved) {
    const std::string victim = assets.write("victim", "victim");
    const std::set<std::string> kept = {
        "data.bin",
        "data.bin.tmp",                // the name temporaries once had
        "data.bin.0123456789AB.tmp",   // not lowercase
        "data.bin.0123456789a.tmp",    // eleven digits
        "data.bin.0123456789abc.tmp",  // thirteen digits
        "data.bin_0123456789ab.tmp",   // no dot before the digits
        ".0123456789ab.tmp",           // no target name
        "data.bin.0123456789ab.tmp.png",
        "link.bin.0123456789ab.tmp",  // a symlink to the victim
        "dir.bin.0123456789ab.tmp",   // a directory
    };
    // The prefix of the name decides what is created: a link, a directory or a regular file. The
    // first two carry a correctly formed temporary name, so it is their kind alone that must save
    // them.
    for (const std::string& name : kept) {
        if (name.starts_with("link.")) {
            fs::create_symlink(victim, writable.path() + name);
        } else if (name.starts_with("dir.")) {
            fs::create_directory(writable.path() + name);
        } else {
            writable.write(name, "kept");
        }
    }
    // Three real leftovers, each with a dot, twelve lowercase hexadecimal digits and .tmp after
    // the target name. One is cut off, one is empty and one holds other data, as the content plays
    // no part in the choice.
    writable.write("data.bin.0123456789ab.tmp", "<plist><dict><key>UnitScene</key><integer>2");
    writable.write("data.bin.fedcba987654.tmp", "");
    writable.write("icon.png.00000000ffff.tmp", "\x89PNG");

    // With a target, only that file's temporaries go.
    EXPECT_EQ(FileUtils::removeLeftoverTemporaries(writable.path(), "data.bin"), 2u);
    std::set<std::string> expected = kept;
    expected.insert("icon.png.00000000ffff.tmp");
    EXPECT_EQ(writable.entries(), expected);

    // Without a target name the remaining leftover of icon.png goes as well, which gives the count
    // of 1 that the log line below repeats.
    EXPECT_EQ(FileUtils::removeLeftoverTemporaries(writable.path()), 1u);
    EXPECT_EQ(writable.entries(), kept);
    EXPECT_EQ(files.getFileData(victim), "victim");
    EXPECT_TRUE(logs.contains("removed 1 unfinished temporary file(s)"));
    // A directory that does not exist counts as having nothing to remove.
    EXPECT_EQ(FileUtils::removeLeftoverTemporaries(writable.path() + "missing/"), 0u);
}

TEST_F(FileUtilsTest, ReadsPropertyListsRelativeToAssetRoot) {
    assets.write("iceHouse/image/icehouseThing.plist",
                 "<plist><dict><key>icehouseImage</key><array><dict><key>tag</key><integer>2</integer>"
                 "</dict></array></dict></plist>");
    assets.write("DecoratSnow/images/s78RightThings.plist",
                 "<plist><array><dict><key>image-n</key><string>hat.png</string></dict></array></plist>");

    // The loaded containers belong to this pool, as the contains checks show, so it has to exist
    // before the loads and stay alive until the last use of their pointers.
    const AutoreleasePool pool;
    Dictionary* dict = files.createDictionaryWithContentsOfFile("iceHouse/image/icehouseThing.plist");
    ASSERT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->get<Array>("icehouseImage")->get<Dictionary>(0)->intForKey("tag"), 2);
    EXPECT_TRUE(pool.contains(dict));

    Array* list = files.createArrayWithContentsOfFile("DecoratSnow/images/s78RightThings.plist");
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(list->get<Dictionary>(0)->stringForKey("image-n"), "hat.png");
    EXPECT_TRUE(pool.contains(list));
    // Successful loads stay silent; this also covers the calls made in the fixture's constructor.
    EXPECT_TRUE(logs.lines().empty());
}

struct BadListCase {
    const char* name;
    const char* content;  // nullptr: the file is missing
};

class FileUtilsBadListTest : public FileUtilsTest, public testing::WithParamInterface<BadListCase> {};

TEST_P(FileUtilsBadListTest, YieldsEmptyContainersAndOneLogLineNamingTheFile) {
    // Each loader gets a file of its own. A failure is logged once per path, so with a shared file
    // the second loader's message would be swallowed by the first one's.
    const std::string dictName = std::string("dict-") + GetParam().name + ".plist";
    const std::string arrayName = std::string("array-") + GetParam().name + ".plist";
    if (GetParam().content) {
        assets.write(dictName, GetParam().content);
        assets.write(arrayName, GetParam().content);
    }
    const AutoreleasePool pool;

    Dictionary* dict = files.createDictionaryWithContentsOfFile(dictName);
    // A repeated load must again yield a usable container, yet add no second log line.
    Dictionary* again = files.createDictionaryWithContentsOfFile(dictName);
    Array* list = files.createArrayWithContentsOfFile(arrayName);

    ASSERT_NE(dict, nullptr);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_TRUE(pool.contains(dict));
    EXPECT_TRUE(pool.contains(list));
    EXPECT_EQ(logs.count(dictName), 1u);
    EXPECT_EQ(logs.count(arrayName), 1u);
    // Three failed loads over two files leave two lines: one for the dictionary file despite its
    // two loads, and one for the array file.
    EXPECT_EQ(logs.lines().size(), 2u);
}

// The rows fail at different stages: no file at all, markup that ends inside the dictionary, bytes
// that are no markup, and a complete document whose root is a string and so fits neither
// container.
INSTANTIATE_TEST_SUITE_P(Files, FileUtilsBadListTest,
                         testing::Values(BadListCase{"missing", nullptr},
                                         BadListCase{"truncated", "<plist><dict><key>a</key>"},
                                         BadListCase{"garbage", "\x89PNG\r\n"},
                                         BadListCase{"leafroot", "<plist><string>x</string></plist>"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FileUtilsTest, ContainerOfTheOtherKindIsEmptyAndLogged) {
    assets.write("is-array.plist", "<plist><array><string>x</string></array></plist>");
    assets.write("is-dict.plist", "<plist><dict/></plist>");
    const AutoreleasePool pool;

    // Both files are well formed, so it is the kind of the root alone that makes the load fail.
    // The result is still an empty container, which is why count() can be called on it without a
    // null check.
    EXPECT_EQ(files.createDictionaryWithContentsOfFile("is-array.plist")->count(), 0u);
    EXPECT_EQ(files.createArrayWithContentsOfFile("is-dict.plist")->count(), 0u);
    EXPECT_EQ(logs.count("is-array.plist"), 1u);
    EXPECT_EQ(logs.count("is-dict.plist"), 1u);
}

TEST_F(FileUtilsTest, WrittenPropertyListReadsBack) {
    const AutoreleasePool pool;
    Dictionary* root = Dictionary::create();
    root->setObject(String::create("snowman"), "name");
    root->setObject(Integer::create(7), "tag");
    // The writer is given the full path. The load below can take the same string because absolute
    // names are not joined to the asset root.
    const std::string path = writable.path() + "out.plist";

    ASSERT_TRUE(FileUtils::writePropertyListToFile(*root, path));
    Dictionary* back = files.createDictionaryWithContentsOfFile(path);
    EXPECT_EQ(back->stringForKey("name"), "snowman");
    EXPECT_EQ(back->intForKey("tag"), 7);
}

}  // namespace
}  // namespace engine
