#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/FuzzOutcome.h"

namespace winterfuzz {

// One fuzzer's kept corpus and the exercise its fuzzer runs on every input.
struct Corpus {
    const char* name;  // the fuzzer's name and its corpus directory
    std::function<Outcome(std::string_view)> exercise;
};

inline void PrintTo(const Corpus& corpus, std::ostream* out) {
    *out << corpus.name;
}

// Every kept input goes through its reader again: accepted or refused cleanly, never a broken
// promise (or, in the sanitizer build, a sanitizer report).
inline void replayCorpus(const std::filesystem::path& directory, const Corpus& corpus) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory / corpus.name)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int accepted = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Outcome outcome = corpus.exercise(bytes);
        EXPECT_EQ(outcome.fault, "");
        accepted += outcome.accepted ? 1 : 0;
    }
    // The corpus holds both kinds, so both paths stay covered.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, static_cast<int>(files.size()));
}

inline std::string corpusName(const testing::TestParamInfo<Corpus>& info) {
    return info.param.name;
}

}  // namespace winterfuzz
