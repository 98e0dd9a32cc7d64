/*
 * Pins down how the shared conversion buffer grows, through a subclass that makes its two members
 * callable from a test.
 */
#include "WavFile/WavFileBase.h"

#include <gtest/gtest.h>

namespace {

class ConversionBuffer : public WavFileBase {
  public:
    using WavFileBase::getConvBuffer;
    using WavFileBase::getConvBufferSize;
};

// The capacity is the request plus 8, rounded up to a multiple of 8: 8 gives 16, 9 gives 17 and so
// 24, and 4097 gives 4105 and so 4112.
struct GrowthCase {
    int minBytes;
    int capacity;
};

class ConvBufferGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(ConvBufferGrowth, LeavesAtLeastEightSpareBytesInMultiplesOfEight) {
    ConversionBuffer buffer;
    EXPECT_NE(buffer.getConvBuffer(GetParam().minBytes), nullptr);
    EXPECT_EQ(buffer.getConvBufferSize(), GetParam().capacity);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConvBufferGrowth,
                         ::testing::Values(GrowthCase{1, 16}, GrowthCase{8, 16}, GrowthCase{9, 24},
                                           GrowthCase{4096, 4104}, GrowthCase{4097, 4112}));

TEST(ConvBuffer, GrowsOnlyWhenARequestIsLarger) {
    ConversionBuffer buffer;
    EXPECT_EQ(buffer.getConvBufferSize(), 0);
    unsigned char* first = buffer.getConvBuffer(100);
    first[107] = 1;  // the spare bytes are usable
    // Requests that fit return the same memory, and the smaller 40 does not shrink the 112 bytes
    // made for 100.
    EXPECT_EQ(buffer.getConvBuffer(100), first);
    EXPECT_EQ(buffer.getConvBuffer(40), first);
    EXPECT_EQ(buffer.getConvBufferSize(), 112);
    buffer.getConvBuffer(500);
    EXPECT_EQ(buffer.getConvBufferSize(), 512);
}

}  // namespace
