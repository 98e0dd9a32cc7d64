// The kept corpus of the plain PNG decoder's fuzzer, replayed in every build.
#include <gtest/gtest.h>

#include "tests/engine/backend/sdl/fuzz/PlainPngExercise.h"
#include "tests/fuzz/CorpusReplay.h"

namespace {

using winterfuzz::Corpus;

class PlainPngCorpusTest : public testing::TestWithParam<Corpus> {};

TEST_P(PlainPngCorpusTest, EveryInputIsTakenAsLibpngTakesItOrLeftToIt) {
    winterfuzz::replayCorpus(PLAIN_PNG_FUZZ_CORPUS, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Decoders, PlainPngCorpusTest,
                         testing::Values(Corpus{"plain_png", enginefuzz::exercisePlainPng}),
                         winterfuzz::corpusName);

}  // namespace
