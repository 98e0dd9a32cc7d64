// The kept corpora of the engine readers' fuzzers, replayed in every build.
#include <gtest/gtest.h>

#include "engine/services/FileUtils.h"
#include "tests/engine/services/TempDir.h"
#include "tests/engine/services/fuzz/ReaderExercise.h"
#include "tests/fuzz/CorpusReplay.h"

namespace {

using winterfuzz::Corpus;

class FuzzCorpusTest : public testing::TestWithParam<Corpus> {
  protected:
    // The settings reader works on the file in the writable directory: give it one of its own.
    FuzzCorpusTest() { engine::FileUtils::getInstance().setWritablePath(writable.path()); }

    engine::test::TempDir writable;
};

TEST_P(FuzzCorpusTest, EveryInputIsAcceptedOrRefusedCleanly) {
    winterfuzz::replayCorpus(SERVICES_FUZZ_CORPUS, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpusTest,
                         testing::Values(Corpus{"property_list", enginefuzz::exercisePropertyList},
                                         Corpus{"texture_container", enginefuzz::exerciseTextureContainer},
                                         Corpus{"image_header", enginefuzz::exerciseImageHeader},
                                         Corpus{"user_default", enginefuzz::exerciseStoredSettings}),
                         winterfuzz::corpusName);

}  // namespace
