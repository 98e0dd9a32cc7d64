// Every kept fuzzer input goes through the reader again: it parses or throws, and never crashes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/ReaderExercise.h"

namespace {

std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(WAV_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzCorpus, EveryInputParsesOrIsRejectedCleanly) {
    const auto files = corpusFiles();
    ASSERT_FALSE(files.empty());
    int parsed = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const bool byName = wavfuzz::exerciseFile(file.c_str());
        EXPECT_EQ(wavfuzz::exerciseStream(std::fopen(file.c_str(), "rb")), byName);
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        EXPECT_EQ(wavfuzz::exerciseMemory(bytes.data(), bytes.size()), byName);
        parsed += byName ? 1 : 0;
    }
    // The corpus holds both kinds, so both paths stay covered.
    EXPECT_GT(parsed, 0);
    EXPECT_LT(parsed, static_cast<int>(files.size()));
}

}  // namespace
