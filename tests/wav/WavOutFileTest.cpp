/*
 * Checks the bytes that WavOutFile leaves behind, by writing samples to a scratch file or a
 * TestStream and comparing the header fields and data with expected values. The header sizes are
 * only settled when the writer closes, so the file tests put the writer in an inner block and read
 * the file after its destructor has run, while the stream tests that go on using the writer call
 * close() first. Parameterized fixtures cover formats, float conversion and refused widths. The
 * last tests cut the stream off at chosen points to pin down who owns it, what is thrown and what
 * the header then counts.
 */
#include "WavFile/WavOutFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WavFile/WavInFile.h"
#include "WavTestFiles.h"

namespace {

using namespace wavtest;

// Failed sample writes, failed headers and data beyond the size limit are all expected to give
// this same text, so a test that expects it can't tell them apart by message alone.
constexpr const char* kWriteError = "Error while writing to a wav file.";

// Runs fn and turns the outcome into a string that EXPECT_EQ can compare. A missing exception
// gives a marker text, so it shows up as a mismatch. Only std::runtime_error and types derived
// from it are caught; anything else passes through and fails the test.
template <typename Fn>
std::string messageOf(Fn&& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no exception)";
}

// Copies four bytes in the host's own order, so it yields the little-endian header value only on a
// little-endian machine. memcpy avoids an unaligned read. There is no bounds check: bytes must
// reach at least offset + 4.
std::uint32_t u32At(const Bytes& bytes, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST(WavOutFile, WriterWithoutSamplesLeavesAComplete44ByteHeader) {
    const ScratchDir dir;
    const std::string path = dir.path("out.wav");
    { WavOutFile writer(path.c_str(), 44100, 16, 2); }
    // The RIFF size of 36 is what follows that field when there is no data: 4 bytes for WAVE, 8 +
    // 16 for the fmt chunk and 8 for the data chunk's header. The byte rate is 44100 * 4 = 176400.
    const Bytes expected = text("RIFF") + le32(36) + text("WAVE") + text("fmt ") + le32(16) + le16(1) +
                           le16(2) + le32(44100) + le32(176400) + le16(4) + le16(16) + text("data") + le32(0);
    EXPECT_EQ(readFile(path), expected);
}

// The second block's length in values: a file still within the writer's buffer when it is closed,
// and one that went out in parts before.
class HeaderSizes : public ::testing::TestWithParam<int> {};

TEST_P(HeaderSizes, CountTheSamplesWrittenAndTheSamplesFollowTheHeader) {
    const ScratchDir dir;
    const std::string path = dir.path("out.wav");
    std::vector<short> samples(static_cast<std::size_t>(200 + GetParam()));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The product outgrows a short in the longer case and the cast wraps it. That does no
        // harm, as the file is compared with this same array and not with a formula.
        samples[i] = static_cast<short>(i * 7);
    }
    {
        WavOutFile writer(path.c_str(), 22050, 16, 1);
        writer.write(samples.data(), 200);
        writer.write(samples.data() + 200, GetParam());
    }
    const Bytes file = readFile(path);
    const std::size_t dataBytes = samples.size() * 2;
    ASSERT_EQ(file.size(), 44 + dataBytes);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), text("RIFF"));
    // With 200 + 300 samples the data takes 1000 bytes, so the size at offset 40 is 1000 and the
    // one at offset 4 is 1036. Both must cover the two write calls together.
    EXPECT_EQ(u32At(file, 4), 36 + dataBytes);
    EXPECT_EQ(u32At(file, 40), dataBytes);
    // Compares raw memory with file bytes, which matches only where shorts are stored
    // little-endian in memory too.
    EXPECT_EQ(std::memcmp(file.data() + 44, samples.data(), dataBytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HeaderSizes, ::testing::Values(300, 100000));

// What the file held before the writer wrote over it, by length.
class WriterOverAnExistingFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WriterOverAnExistingFile, LeavesExactlyTheFileAFreshWriterWrites) {
    const ScratchDir dir;
    const std::vector<short> samples = {100, -200, 300, -400, 500};
    const auto writeSamples = [&](const std::string& path) {
        WavOutFile writer(path.c_str(), 8000, 16, 1);
        writer.write(samples.data(), static_cast<int>(samples.size()));
    };
    // The 0xAA filler makes leftovers visible: an old byte that survives would differ from the
    // fresh file or make the reused one longer.
    const std::string reused = dir.write("reused.wav", Bytes(GetParam(), 0xAA));
    writeSamples(reused);
    const std::string fresh = dir.path("fresh.wav");
    writeSamples(fresh);
    EXPECT_EQ(readFile(reused), readFile(fresh));
}

// Five 16-bit samples make a file of 44 + 10 = 54 bytes, so the old contents are empty, shorter
// than a header, exactly as long as the new file, or much longer.
INSTANTIATE_TEST_SUITE_P(Lengths, WriterOverAnExistingFile, ::testing::Values(0u, 10u, 54u, 5000u));

// One format with the two fields derived from it. Block align is channels times whole bytes per
// sample, and byte rate is sample rate times block align: 24 bits in stereo give 2 * 3 = 6, and
// 48000 * 6 = 288000. The division by 8 drops the remainder, so 12 bits count as 1 byte and 4 bits
// as 0, which makes both fields 0.
struct FormatCase {
    int sampleRate;
    int bits;
    int channels;
    std::uint16_t blockAlign;
    std::uint32_t byteRate;
};

class HeaderFields : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HeaderFields, BlockAlignAndByteRateFollowFromTheFormat) {
    const ScratchDir dir;
    const FormatCase& c = GetParam();
    const std::string path = dir.path("out.wav");
    { WavOutFile writer(path.c_str(), c.sampleRate, c.bits, c.channels); }
    const Bytes file = readFile(path);
    // Keeps the field reads below within bounds. It also shows that the constructor takes odd
    // widths such as 12 and 4 bits without complaint; the refusal comes with the first write, as
    // WrongWriteWidth checks.
    ASSERT_EQ(file.size(), 44u);
    EXPECT_EQ(file[32] | (file[33] << 8), c.blockAlign);
    EXPECT_EQ(u32At(file, 28), c.byteRate);
    EXPECT_EQ(u32At(file, 24), static_cast<std::uint32_t>(c.sampleRate));
    EXPECT_EQ(file[22] | (file[23] << 8), c.channels);
    EXPECT_EQ(file[34] | (file[35] << 8), c.bits);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeaderFields,
                         ::testing::Values(FormatCase{8000, 8, 1, 1, 8000},
                                           FormatCase{44100, 16, 2, 4, 176400},
                                           FormatCase{48000, 24, 2, 6, 288000},
                                           FormatCase{96000, 32, 1, 4, 384000},
                                           FormatCase{11025, 12, 1, 1, 11025}, FormatCase{8000, 4, 1, 0, 0}));

// Each float becomes the stored integer after scaling, limiting and truncation toward zero.
struct FloatWriteCase {
    int bits;
    std::vector<float> values;
    std::vector<std::int64_t> stored;
};

// Decodes little-endian samples back to integers, independently of WavInFile. The width must be at
// least 8 bits, or the loop would never advance. Trailing bytes too few for a whole sample are
// ignored.
std::vector<std::int64_t> storedValues(const Bytes& data, int bits) {
    const int width = bits / 8;
    std::vector<std::int64_t> values;
    for (std::size_t at = 0; at + width <= data.size(); at += width) {
        std::uint32_t u = 0;
        for (int b = 0; b < width; ++b) {
            u |= static_cast<std::uint32_t>(data[at + b]) << (8 * b);
        }
        // 8-bit WAV samples are unsigned with 128 as the midpoint, so they must not be
        // sign-extended like the wider ones.
        if (bits == 8) {
            values.push_back(u);
        } else {
            // Moves the sample's sign bit up to bit 31 and back down to extend it. For 24 bits the
            // shift is 8: 0x800000 becomes 0x80000000 and then -8388608. At 32 bits the shift is
            // 0.
            const int shift = 32 - bits;
            values.push_back(static_cast<std::int32_t>(u << shift) >> shift);
        }
    }
    return values;
}

class FloatWrite : public ::testing::TestWithParam<FloatWriteCase> {};

TEST_P(FloatWrite, ScalesLimitsAndTruncates) {
    const ScratchDir dir;
    const FloatWriteCase& c = GetParam();
    const std::string path = dir.path("out.wav");
    {
        WavOutFile writer(path.c_str(), 8000, c.bits, 1);
        writer.write(c.values.data(), static_cast<int>(c.values.size()));
    }
    const Bytes file = readFile(path);
    EXPECT_EQ(storedValues(Bytes(file.begin() + 44, file.end()), c.bits), c.stored);
    // Catches a wrong count in the header, which the comparison of values can't see because it
    // takes the data up to the end of the file.
    EXPECT_EQ(u32At(file, 40), c.values.size() * (c.bits / 8));
}

// Long blocks are converted eight values at a time where the processor can: each value nine times
// over puts every one of them in every position of such a step, and the last two in the plain loop.
TEST_P(FloatWrite, LongBlocksGiveTheSameValues) {
    const ScratchDir dir;
    const FloatWriteCase& c = GetParam();
    constexpr std::size_t kRepeats = 9;
    std::vector<float> values;
    std::vector<std::int64_t> expected;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        for (std::size_t r = 0; r < kRepeats; ++r) {
            // Rotated, so that neighbours differ within each step of eight.
            const std::size_t at = (i + r) % c.values.size();
            values.push_back(c.values[at]);
            expected.push_back(c.stored[at]);
        }
    }
    const std::string path = dir.path("out.wav");
    {
        WavOutFile writer(path.c_str(), 8000, c.bits, 1);
        writer.write(values.data(), static_cast<int>(values.size()));
    }
    const Bytes file = readFile(path);
    EXPECT_EQ(storedValues(Bytes(file.begin() + 44, file.end()), c.bits), expected);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The scale is 2^(bits-1), so 0.5 gives 16384 at 16 bits, while 1.0 would give 32768 and is
// limited to 32767. At 8 bits the offset of 128 is added before truncation: -0.004 * 128 + 128 =
// 127.488 is stored as 127. NaN becomes silence, which is 0, or 128 at 8 bits. At 32 bits,
// 0.99999994 is 1 - 2^-24 and lands on 2^31 - 128 = 2147483520. Test names are built from the
// width alone and must be unique, so a width can appear only once.
INSTANTIATE_TEST_SUITE_P(
    Widths, FloatWrite,
    ::testing::Values(FloatWriteCase{16,
                                     {1.5f, 1.0f, -1.0f, -1.5f, -0.00001f, 0.5f, 0.0f, kInf, -kInf, kNaN},
                                     {32767, 32767, -32768, -32768, 0, 16384, 0, 32767, -32768, 0}},
                      FloatWriteCase{8,
                                     {1.5f, 1.0f, -1.0f, -1.5f, 0.0f, 0.5f, -0.004f, kNaN},
                                     {255, 255, 0, 0, 128, 192, 127, 128}},
                      FloatWriteCase{24,
                                     {1.5f, 1.0f, -1.0f, -1.5f, 0.5f, -0.00000001f, kNaN},
                                     {8388607, 8388607, -8388608, -8388608, 4194304, 0, 0}},
                      FloatWriteCase{32,
                                     {1.5f, 1.0f, -1.0f, -1.5f, 0.5f, 0.99999994f, -0.0f, kInf, -kInf, kNaN},
                                     {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1, 1073741824,
                                      2147483520, 0, 2147483647, -2147483647 - 1, 0}}),
    [](const auto& p) { return std::to_string(p.param.bits) + "Bit"; });

// Makes getConvBufferSize callable from the test and takes over the constructors; behaviour is
// unchanged.
class ProbedWriter : public WavOutFile {
  public:
    using WavFileBase::getConvBufferSize;
    using WavOutFile::WavOutFile;
};

TEST(WavOutFile, SteadyFloatWritesAllocateTheConversionBufferOnce) {
    const ScratchDir dir;
    ProbedWriter writer(dir.path("out.wav").c_str(), 8000, 24, 1);
    const std::vector<float> values(2048, 0.25f);
    writer.write(values.data(), 2048);
    // 2048 values at 3 bytes need 6144 bytes, and the buffer is expected to be 8 bytes larger. The
    // later writes are the same size or smaller, so the figure must neither grow nor shrink.
    EXPECT_EQ(writer.getConvBufferSize(), 6152);
    for (int i = 0; i < 10; ++i) {
        writer.write(values.data(), 2048 - i);
        EXPECT_EQ(writer.getConvBufferSize(), 6152);
    }
}

TEST(WavOutFile, SixteenBitValuesIntoAnEightBitFile) {
    const ScratchDir dir;
    const std::string path = dir.path("out.wav");
    const std::vector<short> values{-32768, -257, -1, 0, 255, 256, 32767};
    {
        WavOutFile writer(path.c_str(), 8000, 8, 1);
        writer.write(values.data(), static_cast<int>(values.size()));
    }
    const Bytes file = readFile(path);
    // The value is divided by 256 with truncation toward zero, then 128 is added. So -257 gives -1
    // and 127, while -1 and 255 both give 0 and 128. An arithmetic right shift would round down
    // and turn -257 into 126.
    EXPECT_EQ(Bytes(file.begin() + 44, file.end()), (Bytes{0, 127, 128, 128, 128, 129, 255}));
}

TEST(WavOutFile, EightBitBytesAndSixteenBitValuesAreStoredAsGiven) {
    const ScratchDir dir;
    const Bytes bytes{0, 1, 128, 255};
    const std::vector<short> shorts{-32768, -1, 0, 32767};
    {
        WavOutFile eight(dir.path("8.wav").c_str(), 8000, 8, 1);
        eight.write(bytes.data(), 4);
        WavOutFile sixteen(dir.path("16.wav").c_str(), 8000, 16, 1);
        sixteen.write(shorts.data(), 4);
    }
    const Bytes file8 = readFile(dir.path("8.wav"));
    const Bytes file16 = readFile(dir.path("16.wav"));
    EXPECT_EQ(Bytes(file8.begin() + 44, file8.end()), bytes);
    EXPECT_EQ(Bytes(file16.begin() + 44, file16.end()), le16(0x8000) + le16(0xFFFF) + le16(0) + le16(0x7FFF));
}

TEST(WavOutFile, CountsOfZeroOrLessWriteNothing) {
    const ScratchDir dir;
    const std::string path = dir.path("out.wav");
    const float floats[1] = {0.5f};
    const short shorts[1] = {5};
    {
        WavOutFile writer(path.c_str(), 8000, 16, 1);
        writer.write(floats, 0);
        writer.write(floats, -3);
        writer.write(shorts, 0);
        writer.write(shorts, -1);
    }
    EXPECT_EQ(readFile(path).size(), 44u);
}

TEST(WavOutFile, FloatsSurviveARoundTripAtEveryWidth) {
    const ScratchDir dir;
    std::vector<float> values;
    for (int i = -64; i < 64; ++i) {
        // Multiples of 1/64 from -1 to 63/64 are exact even at 8 bits, where i / 64 * 128 is
        // simply 2 * i. That is why the floats can be compared for equality without a tolerance.
        values.push_back(static_cast<float>(i) / 64.0f);
    }
    for (const int bits : {8, 16, 24, 32}) {
        const std::string path = dir.path(std::to_string(bits) + ".wav");
        {
            WavOutFile writer(path.c_str(), 16000, bits, 2);
            writer.write(values.data(), static_cast<int>(values.size()));
        }
        WavInFile reader(path.c_str());
        // One slot more than was written, so the read asks for too much and must return only what
        // the file holds. The spare element is dropped before the comparison.
        std::vector<float> back(values.size() + 1);
        ASSERT_EQ(reader.read(back.data(), static_cast<int>(back.size())), static_cast<int>(values.size()));
        back.pop_back();
        EXPECT_EQ(back, values) << bits << " bits";
    }
}

struct WrongWidthCase {
    int bits;
    int interfaceBits;  // 8: bytes, 16: shorts, 32: floats
    const char* message;
};

class WrongWriteWidth : public ::testing::TestWithParam<WrongWidthCase> {};

TEST_P(WrongWriteWidth, WriteIsRefusedWithItsMessage) {
    const ScratchDir dir;
    const WrongWidthCase& c = GetParam();
    WavOutFile writer(dir.path("out.wav").c_str(), 8000, c.bits, 1);
    const unsigned char bytes[2] = {};
    const short shorts[2] = {};
    const float floats[2] = {};
    // The writer is built outside the lambda, so an exception from its constructor would not be
    // mistaken for the refusal by write.
    EXPECT_EQ(messageOf([&] {
                  if (c.interfaceBits == 8) {
                      writer.write(bytes, 2);
                  } else if (c.interfaceBits == 16) {
                      writer.write(shorts, 2);
                  } else {
                      writer.write(floats, 2);
                  }
              }),
              c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, WrongWriteWidth,
    ::testing::Values(
        WrongWidthCase{16, 8, "Error: WavOutFile::write(const char*, int) accepts only 8bit samples."},
        WrongWidthCase{
            24, 16,
            "\nOnly 8/16 bit sample WAV files supported in integer compilation. Can't open WAV file "
            "with 24 bit sample format. "},
        WrongWidthCase{
            12, 32,
            "\nOnly 8/16/24/32 bit sample WAV files supported. Can't open WAV file with 12 bit sample "
            "format. "}),
    [](const auto& p) {
        // Both widths go into the name, for example 16BitFileThrough8, so a new case needs a pair
        // not yet listed.
        return std::to_string(p.param.bits) + "BitFileThrough" + std::to_string(p.param.interfaceBits);
    });

TEST(WavOutFile, UnwritablePathAndNullStreamAreReported) {
    EXPECT_EQ(messageOf([] { WavOutFile writer("/nonexistent/dir/out.wav", 8000, 16, 1); }),
              "Error : Unable to open file \"/nonexistent/dir/out.wav\" for writing.");
    // The cast selects the constructor that takes a stream; a bare nullptr could equally mean the
    // path.
    EXPECT_EQ(messageOf([] { WavOutFile writer(static_cast<std::FILE*>(nullptr), 8000, 16, 1); }),
              "Error : Unable to access output file stream.");
}

TEST(WavOutFile, HeaderGoesWhereTheStreamStoodLeavingEarlierContent) {
    TestStream sink;
    std::FILE* stream = sink.open();
    std::fputs("JUNK", stream);
    const short values[2] = {1, 2};
    {
        WavOutFile writer(stream, 8000, 16, 1);
        writer.write(values, 2);
    }
    const Bytes& file = sink.contents();
    ASSERT_EQ(file.size(), 4u + 44u + 4u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), text("JUNKRIFF"));
    // The header starts at offset 4, so its data size sits at 4 + 40. Closing has to return to
    // that starting point and not to the beginning of the stream, or it would overwrite JUNK.
    EXPECT_EQ(u32At(file, 4 + 40), 4u);
}

TEST(WavOutFile, SamplesFollowTheHeaderInAStreamThatHoldsMoreBytes) {
    TestStream sink;
    std::FILE* stream = sink.open();
    std::fputs("JUNK", stream);
    std::fputs(std::string(100, 'x').c_str(), stream);
    // The stream now holds 104 bytes and stands at 4. The header fills 4 to 47 and the samples
    // must land at 48, not after the old content at 104.
    std::fseek(stream, 4, SEEK_SET);
    const short values[2] = {0x0101, 0x0202};
    {
        WavOutFile writer(stream, 8000, 16, 1);
        writer.write(values, 2);
    }
    const Bytes& file = sink.contents();
    EXPECT_EQ(Bytes(file.begin() + 48, file.begin() + 52), (Bytes{1, 1, 2, 2}));
    EXPECT_EQ(u32At(file, 4 + 40), 4u);
}

TEST(WavOutFile, FailedHeaderAtConstructionLeavesTheStreamWithTheCaller) {
    TestStream sink;
    sink.failWritesAfter(10);
    std::FILE* stream = sink.open();
    EXPECT_EQ(messageOf([&] { WavOutFile writer(stream, 8000, 16, 1); }), kWriteError);
    // When construction fails the caller still owns the stream and must close it. After a
    // successful construction the writer takes care of that, so the other tests never call fclose.
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST(WavOutFile, FailedSampleWriteThrowsAndTheHeaderCountsWhatArrived) {
    TestStream sink;
    std::FILE* stream = sink.open();
    const std::vector<short> values(100, 9);
    WavOutFile writer(stream, 8000, 16, 1);
    writer.write(values.data(), 10);
    // The limit counts from this call: 20 bytes of samples are already out and 30 more get
    // through, which gives the 50 data bytes and the total of 94 checked below.
    sink.failWritesAfter(30);
    EXPECT_EQ(messageOf([&] { writer.write(values.data(), 100); }), kWriteError);
    // Lifts the limit again so that close() can write the final header.
    sink.failWritesAfter(UINT64_MAX);
    writer.close();
    EXPECT_EQ(u32At(sink.contents(), 40), 50u);
    EXPECT_EQ(sink.size(), 94u);
}

TEST(WavOutFile, CloseReportsAFailedFinalHeader) {
    TestStream sink;
    WavOutFile writer(sink.open(), 8000, 16, 1);
    const short values[4] = {};
    writer.write(values, 4);
    sink.failWritesAfter(0);
    EXPECT_EQ(messageOf([&] { writer.close(); }), kWriteError);
    // A failed close still leaves the writer closed: later writes are refused, and closing again
    // does nothing and does not throw.
    EXPECT_EQ(messageOf([&] { writer.write(values, 4); }), kWriteError);
    EXPECT_NO_THROW(writer.close());
}

TEST(WavOutFile, DestructorReportsAFailedFinalHeaderOnStderrWithoutThrowing) {
    TestStream sink;
    ::testing::internal::CaptureStderr();
    {
        WavOutFile writer(sink.open(), 8000, 16, 1);
        // Set only after construction, so the first header succeeds and the one written by the
        // destructor fails. An exception leaving a destructor would end the program, hence the
        // message on stderr.
        sink.failWritesAfter(0);
    }
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("WavOutFile: Error while writing to a wav file."), std::string::npos) << logged;
}

TEST(WavOutFile, RefusesDataBeyondWhatTheHeaderSizesCanCount) {
    TestStream sink(64);
    const std::vector<unsigned char> block(std::size_t{1} << 24, 128);
    WavOutFile writer(sink.open(), 8000, 8, 1);
    std::uint64_t accepted = 0;
    std::string message;
    // Ends only when the writer refuses a block, and a refused block is not added to accepted.
    while (message.empty()) {
        try {
            writer.write(block.data(), static_cast<int>(block.size()));
            accepted += block.size();
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
    }
    EXPECT_EQ(message, kWriteError);
    writer.close();
    // 255 blocks of 2^24 bytes are 4278190080, which still fits a 32-bit size field with the 36
    // added. One block more would make exactly 2^32 and wrap to 0, so the 256th must be refused as
    // a whole.
    EXPECT_EQ(accepted, 255u * block.size());
    EXPECT_EQ(u32At(sink.contents(), 40), accepted);
    EXPECT_EQ(u32At(sink.contents(), 4), accepted + 36);
}

}  // namespace
