// The kept corpora of the catalogue readers' fuzzers, replayed in every build.
#include <gtest/gtest.h>

#include "tests/fuzz/CorpusReplay.h"
#include "tests/game/fuzz/ReaderExercise.h"

namespace {

using winterfuzz::Corpus;

class FuzzCorpusTest : public testing::TestWithParam<Corpus> {};

TEST_P(FuzzCorpusTest, EveryInputIsAcceptedOrRefusedCleanly) {
    winterfuzz::replayCorpus(GAME_FUZZ_CORPUS, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpusTest,
                         testing::Values(Corpus{"catalogue_reply", gamefuzz::exerciseCatalogueReply},
                                         Corpus{"icon_image", gamefuzz::exerciseIconImage}),
                         winterfuzz::corpusName);

}  // namespace
