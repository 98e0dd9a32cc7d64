/*
 * Checks a WAV reader against file images put together byte by byte, so that the expected values
 * are known from the bytes themselves. An image reaches the reader as a named file, an open stream
 * or a block of memory, and the tables of header layouts and format records are run through more
 * than one of these ways. Samples come out through overloads for bytes, shorts and floats, which
 * return the number of values delivered. Refusals arrive as std::runtime_error and their exact
 * text is compared, whereas rewind() reports failure by a nonzero result. A stream belongs to the
 * reader once its constructor has succeeded and stays with the caller when it throws.
 */
#include "WavFile/WavInFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WavTestFiles.h"

namespace {

using namespace wavtest;

constexpr const char* kCorrupt = "Input file is corrupt or not a WAV file";

// The bytes are copied because a byte vector need not be aligned for shorts. The result matches
// the little-endian file data only on a little-endian machine. An odd last byte is dropped by the
// division.
std::vector<short> shortsOf(const Bytes& data) {
    std::vector<short> values(data.size() / 2);
    std::memcpy(values.data(), data.data(), values.size() * 2);
    return values;
}

// Returns the text of the refusal as a string, so that EXPECT_EQ compares characters and not
// pointers. A call that does not throw gives a text that equals none of the expected messages, and
// an exception of another type passes through and fails the test.
template <typename Fn>
std::string messageOf(Fn&& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(WavInFile, ReadsAStereoFileFromHeaderToEndOfData) {
    const ScratchDir dir;
    // 4000 bytes at 2 channels of 2 bytes are 1000 frames, but 2000 values.
    const Bytes data = noiseBytes(4000, 1);
    WavInFile reader(dir.write("a.wav", pcmFile(2, 22050, 16, data)).c_str());

    EXPECT_EQ(reader.getNumChannels(), 2u);
    EXPECT_EQ(reader.getNumBits(), 16u);
    EXPECT_EQ(reader.getSampleRate(), 22050u);
    EXPECT_EQ(reader.getBytesPerSample(), 4u);
    EXPECT_EQ(reader.getDataSizeInBytes(), 4000u);
    EXPECT_EQ(reader.getNumSamples(), 1000u);
    EXPECT_EQ(reader.eof(), 0);

    std::vector<short> values;
    short block[300];
    // read() counts values and not frames, so the 2000 values come as six blocks of 300 and a last
    // one of 200. The short block must also set eof(), which ends the loop.
    while (reader.eof() == 0) {
        const int got = reader.read(block, 300);
        values.insert(values.end(), block, block + got);
    }
    EXPECT_EQ(values, shortsOf(data));
    // Reading on after the end gives 0 and does not throw.
    EXPECT_EQ(reader.read(block, 300), 0);
}

// Header layouts: whether they parse, and what the format fields then say.
struct LayoutCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores only.
    const char* name;
    Bytes file;
    bool parses;
};

// Two mono samples of 16 bits; the second has its top bit set, so it must come out negative.
const Bytes kSamples = le16(0x1234) + le16(0x8001);
const Bytes kFmt = chunk("fmt ", fmtBody(1, 8000, 16));

// Each rejected image departs from a good one in a chosen way. The two bad tags keep a correct
// RIFF length, 4 + 24 + 12 = 40, so that the tag alone is wrong. Chunk ids may use bytes from
// space (0x20) to z (0x7A): 0x1F and the brace 0x7B are the nearest ones outside. A zero byte ends
// the check, so the 0x01 behind it in "ab\0\x01" does no harm, and the string_view needs its
// explicit length to carry that zero.
std::vector<LayoutCase> layoutCases() {
    return {
        {"Canonical", riff(kFmt + chunk("data", kSamples)), true},
        {"FormatChunkOf18Bytes", riff(chunk("fmt ", fmtBody(1, 8000, 16, 2)) + chunk("data", kSamples)),
         true},
        {"FormatChunkOf40Bytes", riff(chunk("fmt ", fmtBody(1, 8000, 16, 24)) + chunk("data", kSamples)),
         true},
        {"OddListChunkWithoutPadByte", riff(kFmt + chunk("LIST", text("INFOx")) + chunk("data", kSamples)),
         true},
        {"OddListChunkWithPadByte",
         riff(kFmt + chunk("LIST", 5, text("INFOx") + Bytes{0}) + chunk("data", kSamples)), true},
        {"EvenListChunk", riff(kFmt + chunk("LIST", text("INFO")) + chunk("data", kSamples)), true},
        {"ChunkBeforeFormat", riff(chunk("JUNK", Bytes(6, 0)) + kFmt + chunk("data", kSamples)), true},
        {"IdEndingAtZeroByte",
         riff(kFmt + chunk(std::string_view("ab\0\x01", 4), Bytes(2, 0)) + chunk("data", kSamples)), true},
        {"IdWithSpaceAndZ", riff(kFmt + chunk(" zz ", Bytes(2, 0)) + chunk("data", kSamples)), true},
        {"BadRiffTag", text("RIFX") + le32(40) + text("WAVE") + kFmt + chunk("data", kSamples), false},
        {"BadWaveTag", text("RIFF") + le32(40) + text("AVI ") + kFmt + chunk("data", kSamples), false},
        {"IdWithByteAboveZ", riff(kFmt + chunk("LIS{", Bytes(2, 0)) + chunk("data", kSamples)), false},
        {"IdWithByteBelowSpace", riff(kFmt + chunk("LI\x1FT", Bytes(2, 0)) + chunk("data", kSamples)), false},
        {"DataBeforeFormat", riff(chunk("data", kSamples) + kFmt), false},
        {"NoFormatChunk", riff(chunk("data", kSamples)), false},
        {"ZeroLengthFormatChunk", riff(chunk("fmt ", Bytes{}) + chunk("data", kSamples)), false},
        {"NegativeFormatLength",
         riff(chunk("fmt ", 0x80000000u, fmtBody(1, 8000, 16)) + chunk("data", kSamples)), false},
        {"HugeFormatLength", riff(chunk("fmt ", 0x7FFFFFF0u, fmtBody(1, 8000, 16)) + chunk("data", kSamples)),
         false},
        {"HugeUnknownChunkLength",
         riff(kFmt + chunk("LIST", 0xFFFFFFFFu, Bytes(8, 'a')) + chunk("data", kSamples)), false},
        {"UnknownChunkEndingTheFile", riff(kFmt + chunk("LIST", Bytes(4, 'a'))), false},
        {"TruncatedRiffBlock", text("RIFF") + le32(4) + text("WAV"), false},
        {"TruncatedChunkId", riff(kFmt + text("da")), false},
        {"TruncatedChunkLength", riff(kFmt + text("data") + Bytes{1, 0}), false},
        {"TruncatedFormatBody", riff(chunk("fmt ", 16, Bytes(10, 1))), false},
        {"EmptyFile", Bytes{}, false},
        {"TextFile", text("This is not a sound, just words in a file.\n"), false},
    };
}

class HeaderLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HeaderLayout, ParsesOrFailsAsCorruptByName) {
    const ScratchDir dir;
    const std::string path = dir.write("f.wav", GetParam().file);
    if (!GetParam().parses) {
        // The constructor does the parsing, so a bad header is refused before an object exists.
        EXPECT_EQ(messageOf([&] { WavInFile reader(path.c_str()); }), kCorrupt);
        return;
    }
    WavInFile reader(path.c_str());
    EXPECT_EQ(reader.getNumChannels(), 1u);
    EXPECT_EQ(reader.getSampleRate(), 8000u);
    EXPECT_EQ(reader.getNumBits(), 16u);
    short values[4] = {};
    // Four values are asked for and two must come back, which shows that the data chunk was found
    // with its right length.
    ASSERT_EQ(reader.read(values, 4), 2);
    EXPECT_EQ(values[0], 0x1234);
    // The literal 0x8001 is the int 32769, while the stored sample is the short -32767, so the
    // cast is needed for them to match.
    EXPECT_EQ(values[1], static_cast<short>(0x8001));
}

TEST_P(HeaderLayout, ParsesOrFailsAsCorruptFromAStreamLeftWithTheCallerWhenRejected) {
    // A copy, because fmemopen wants writable memory. It must outlive the reader, whose stream
    // reads straight from it.
    Bytes file = GetParam().file;
    // fmemopen may refuse a size of 0, so the empty image is opened with a size of 1. Its data
    // pointer may be null, in which case fmemopen provides a buffer itself.
    std::FILE* stream = fmemopen(file.data(), file.size() + (file.empty() ? 1 : 0), "rb");
    ASSERT_NE(stream, nullptr);
    if (!GetParam().parses) {
        EXPECT_EQ(messageOf([&] { WavInFile reader(stream); }), kCorrupt);
        // Still open and usable: closing it is the caller's job.
        EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
        std::fclose(stream);
        return;
    }
    // From here the reader owns the stream, so the test must not close it.
    WavInFile reader(stream);
    short values[4] = {};
    EXPECT_EQ(reader.read(values, 4), 2);
}

// The empty image arrives here as size 0, possibly with a null pointer, and must give the same
// message as other corrupt input.
TEST_P(HeaderLayout, ParsesOrFailsAsCorruptFromBytesInMemory) {
    const Bytes& file = GetParam().file;
    if (!GetParam().parses) {
        EXPECT_EQ(messageOf([&] { WavInFile reader(file.data(), file.size()); }), kCorrupt);
        return;
    }
    WavInFile reader(file.data(), file.size());
    EXPECT_EQ(reader.getSampleRate(), 8000u);
    short values[4] = {};
    ASSERT_EQ(reader.read(values, 4), 2);
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], static_cast<short>(0x8001));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HeaderLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Format records and sample rates: accepted, or refused with the reason before any sample is read.
struct FormatCase {
    const char* name;
    Bytes fmt;
    const char* message;  // nullptr: accepted
};

// With tag 0xFFFE the subformat decides: 1 is accepted and 3 refused. The record without a
// subformat is only 18 bytes long, so the missing field counts as 0 and is named that way in the
// message. The rates stand on both sides of the two limits, and 4294967295 shows that the rate is
// taken as unsigned, since as a signed number it would be -1.
std::vector<FormatCase> formatCases() {
    return {
        {"Pcm", fmtBody(1, 8000, 16), nullptr},
        {"IeeeFloat", fmtBodyTagged(3, 1, 8000, 32),
         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0x0003. "},
        {"ALaw", fmtBodyTagged(6, 1, 8000, 8),
         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0x0006. "},
        {"MuLaw", fmtBodyTagged(7, 1, 8000, 8),
         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0x0007. "},
        {"ExtensiblePcm", extensibleFmtBody(1, 8000, 16, 1), nullptr},
        {"ExtensibleFloat", extensibleFmtBody(1, 8000, 32, 3),
         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0xFFFE and subformat "
         "0x0003. "},
        {"ExtensibleWithoutSubformat", fmtBodyTagged(0xFFFE, 1, 8000, 16) + le16(0),
         "\nOnly PCM WAV files supported. Can't open WAV file with format tag 0xFFFE and subformat "
         "0x0000. "},
        {"Rate0", fmtBody(1, 0, 16),
         "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample rate 0 Hz. "},
        {"Rate1", fmtBody(1, 1, 16), nullptr},
        {"Rate384000", fmtBody(1, 384000, 16), nullptr},
        {"Rate384001", fmtBody(1, 384001, 16),
         "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample rate 384001 "
         "Hz. "},
        {"Rate4294967295", fmtBody(1, 4294967295u, 16),
         "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample rate "
         "4294967295 Hz. "},
    };
}

class FormatRecord : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRecord, IsAcceptedOrRefusedWithItsReasonByName) {
    const ScratchDir dir;
    const std::string path =
        dir.write("f.wav", riff(chunk("fmt ", GetParam().fmt) + chunk("data", kSamples)));
    if (GetParam().message != nullptr) {
        EXPECT_EQ(messageOf([&] { WavInFile reader(path.c_str()); }), GetParam().message);
        return;
    }
    WavInFile reader(path.c_str());
    short values[4] = {};
    ASSERT_EQ(reader.read(values, 4), 2);
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], static_cast<short>(0x8001));
    // Rewinding an accepted file must accept the same format record again.
    EXPECT_EQ(reader.rewind(), 0);
}

TEST_P(FormatRecord, IsAcceptedOrRefusedFromAStreamLeftWithTheCallerWhenRefused) {
    Bytes file = riff(chunk("fmt ", GetParam().fmt) + chunk("data", kSamples));
    std::FILE* stream = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(stream, nullptr);
    if (GetParam().message != nullptr) {
        // The assignment in the lambda is reached only if the constructor returned. The message
        // check then fails, and the assertion after it ends the test before the closed stream is
        // used.
        EXPECT_EQ(messageOf([&] {
                      WavInFile reader(stream);
                      stream = nullptr;  // accepted after all: the reader closes it
                  }),
                  GetParam().message);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
        std::fclose(stream);
        return;
    }
    WavInFile reader(stream);
    short values[4] = {};
    EXPECT_EQ(reader.read(values, 4), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatRecord, ::testing::ValuesIn(formatCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The reader accepts the header first and must judge it again on rewind. The stream works directly
// on image, so patching these bytes changes what the reader finds when it goes back.
TEST(WavInFile, RewindRefusesARecordThatNoLongerHoldsPcmOrAValidRate) {
    struct Patch {
        std::size_t offset;
        Bytes bytes;
    };
    // The member offsets of RiffWaveHeader serve as positions in the file, which works because a
    // canonical image has its fields at those places.
    for (const Patch& patch : {Patch{offsetof(RiffWaveHeader, formatTag), le16(3)},
                               Patch{offsetof(RiffWaveHeader, sampleRate), le32(0)}}) {
        SCOPED_TRACE(patch.offset);
        Bytes image = pcmFile(1, 8000, 16, Bytes(8, 0));
        std::FILE* stream = fmemopen(image.data(), image.size(), "rb");
        WavInFile reader(stream);
        std::copy(patch.bytes.begin(), patch.bytes.end(), image.begin() + static_cast<long>(patch.offset));
        // The failure must come back as a nonzero result; an exception would end the test here.
        EXPECT_NE(reader.rewind(), 0);
    }
}

TEST(WavInFile, ShortFormatChunkLeavesTheFieldsItLacksAtZero) {
    const ScratchDir dir;
    Bytes fmt14 = fmtBody(2, 11025, 16);
    // Cutting the 16-byte record to 14 removes its last field, the 2-byte sample width. The file
    // still opens, since the width is judged when samples are read, and the read then reports 0
    // bits.
    fmt14.resize(14);
    WavInFile reader(dir.write("f.wav", riff(chunk("fmt ", fmt14) + chunk("data", kSamples))).c_str());
    EXPECT_EQ(reader.getNumChannels(), 2u);
    EXPECT_EQ(reader.getSampleRate(), 11025u);
    EXPECT_EQ(reader.getNumBits(), 0u);
    float values[2];
    EXPECT_EQ(
        messageOf([&] { reader.read(values, 2); }),
        "\nOnly 8/16/24/32 bit sample WAV files supported. Can't open WAV file with 0 bit sample format. ");
}

TEST(WavInFile, MissingFileAndNullStreamAreReported) {
    EXPECT_EQ(messageOf([] { WavInFile reader("/nonexistent/dir/voice.wav"); }),
              "Error : Unable to open file \"/nonexistent/dir/voice.wav\" for reading.");
    // The cast picks the stream constructor; a bare nullptr would fit the file name constructor as
    // well.
    EXPECT_EQ(messageOf([] { WavInFile reader(static_cast<std::FILE*>(nullptr)); }),
              "Error : Unable to access input stream for reading");
}

TEST(WavInFile, ReadsAreClippedAtTheEndOfTheDataChunk) {
    const ScratchDir dir;
    const Bytes data = noiseBytes(1000, 2);
    // Bytes behind the data chunk must never come out as samples.
    WavInFile reader(
        dir.write("f.wav", pcmFile(1, 44100, 16, data) + chunk("LIST", Bytes(64, 0x7F))).c_str());
    std::vector<short> values(2048);
    // 1000 bytes are 500 shorts, so the request for 2048 must stop there although the file goes on
    // with the LIST chunk.
    EXPECT_EQ(reader.read(values.data(), 2048), 500);
    values.resize(500);
    EXPECT_EQ(values, shortsOf(data));
    EXPECT_EQ(reader.read(values.data(), 2048), 0);
    EXPECT_EQ(reader.eof(), 1);
}

TEST(WavInFile, OddTrailingByteOfSixteenBitDataIsNotCounted) {
    const ScratchDir dir;
    // Five bytes hold two shorts and one byte over. The end must be reported despite that byte, or
    // a loop that reads until eof() would not finish.
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, 16, Bytes{1, 2, 3, 4, 5})).c_str());
    short values[8];
    EXPECT_EQ(reader.read(values, 8), 2);
    EXPECT_EQ(reader.eof(), 1);
}

TEST(WavInFile, TruncatedDataEndsAtTheEndOfTheFile) {
    const ScratchDir dir;
    Bytes file = pcmFile(1, 8000, 16, Bytes(100, 1));
    // The header still promises 100 bytes, but only 40 are left in the file, which makes 20
    // shorts. The reader must go by what it gets and then report the end.
    file.resize(file.size() - 60);
    WavInFile reader(dir.write("f.wav", file).c_str());
    short values[100];
    EXPECT_EQ(reader.read(values, 100), 20);
    EXPECT_EQ(reader.eof(), 1);
}

TEST(WavInFile, EightBitSamplesThroughTheSixteenBitInterface) {
    const ScratchDir dir;
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, 8, Bytes{0, 128, 255, 1, 127})).c_str());
    short values[5];
    ASSERT_EQ(reader.read(values, 5), 5);
    // A stored byte is unsigned with its zero at 128, so the short is (byte - 128) * 256: 255
    // gives 127 * 256 = 32512 and 1 gives -127 * 256 = -32512. The largest result is therefore
    // 32512, not 32767.
    EXPECT_EQ(std::vector<short>(values, values + 5), (std::vector<short>{-32768, 0, 32512, -32512, -256}));
}

// Unlike the 16-bit interface, this one does not shift the zero point: silence stays 128.
TEST(WavInFile, EightBitBytesComeOutAsStored) {
    const ScratchDir dir;
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, 8, Bytes{0, 128, 255})).c_str());
    unsigned char bytes[8];
    ASSERT_EQ(reader.read(bytes, 8), 3);
    EXPECT_EQ(Bytes(bytes, bytes + 3), (Bytes{0, 128, 255}));
}

// Float conversions, each checked against the stated scaling in double precision.
struct FloatCase {
    // The stored bytes are little-endian, and the number of expected values also tells how many
    // samples they hold.
    int bits;
    Bytes stored;
    std::vector<double> expected;
};

class FloatConversion : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatConversion, ScalesEachWidthToNominalRange) {
    const ScratchDir dir;
    const FloatCase& c = GetParam();
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, c.bits, c.stored)).c_str());
    // Four places more than needed, so that the returned count shows where the data really ended.
    std::vector<float> values(c.expected.size() + 4);
    ASSERT_EQ(reader.read(values.data(), static_cast<int>(values.size())),
              static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        // Compared for exact equality. The expected value is worked out in double precision and
        // rounded to float once, so a conversion that rounds in a different way shows up.
        EXPECT_EQ(values[i], static_cast<float>(c.expected[i])) << "value " << i;
    }
}

// Long blocks are converted eight values at a time where the processor can: the stored values nine
// times over, rotated, put each of them in every position of such a step.
TEST_P(FloatConversion, LongBlocksGiveTheSameValues) {
    const ScratchDir dir;
    const FloatCase& c = GetParam();
    // Bytes per value, found from the data and not from the bit count: the 20-bit case has 6 bytes
    // for 2 values and so 3 bytes each, where 20 / 8 would give 2.
    const std::size_t width = c.stored.size() / c.expected.size();
    constexpr std::size_t kRepeats = 9;
    Bytes stored;
    std::vector<float> expected;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        for (std::size_t r = 0; r < kRepeats; ++r) {
            const std::size_t at = (i + r) % c.expected.size();
            stored.insert(stored.end(), c.stored.begin() + static_cast<long>(at * width),
                          c.stored.begin() + static_cast<long>((at + 1) * width));
            expected.push_back(static_cast<float>(c.expected[at]));
        }
    }
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, c.bits, stored)).c_str());
    std::vector<float> values(expected.size());
    // One request covers everything: 36 values for the cases with four stored values and 18 for
    // the one with two.
    ASSERT_EQ(reader.read(values.data(), static_cast<int>(values.size())), static_cast<int>(values.size()));
    EXPECT_EQ(values, expected);
}

// The values are the two ends of each range and some small steps near zero. Three-byte samples
// must be put together and sign-extended: 56 34 12 is 0x123456, and FF FF FF is -1. In the 32-bit
// case 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it tests the rounding.
// The 20-bit samples are scaled by 2^23 like 24-bit ones, because their container has 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Widths, FloatConversion,
    ::testing::Values(
        FloatCase{8, Bytes{0, 128, 255, 1}, {-1.0, 0.0, 255 * 0.0078125 - 1.0, 1 * 0.0078125 - 1.0}},
        FloatCase{16,
                  le16(0x8000) + le16(0x7FFF) + le16(1) + le16(0xFFFF),
                  {-1.0, 32767 * 0x1p-15, 0x1p-15, -0x1p-15}},
        FloatCase{24,
                  Bytes{0, 0, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x56, 0x34, 0x12},
                  {-1.0, 8388607 * 0x1p-23, -0x1p-23, 0x123456 * 0x1p-23}},
        FloatCase{32,
                  le32(0x80000000u) + le32(0x7FFFFFFFu) + le32(16777217u) + le32(0xFFFFFFFFu),
                  {-1.0, 2147483647 * 0x1p-31, 16777217 * 0x1p-31, -0x1p-31}},
        // 20-bit samples sit left-justified in 3-byte containers.
        FloatCase{20, Bytes{0x00, 0x00, 0x80, 0xF0, 0xFF, 0x7F}, {-1.0, 0x7FFFF0 * 0x1p-23}}),
    [](const auto& p) { return std::to_string(p.param.bits) + "Bit"; });

// Makes the buffer's capacity readable from a test and takes over the reader's constructors.
class ProbedReader : public WavInFile {
  public:
    using WavFileBase::getConvBufferSize;
    using WavInFile::WavInFile;
};

TEST(WavInFile, SteadyFloatReadsAllocateTheConversionBufferOnce) {
    const ScratchDir dir;
    ProbedReader reader(dir.write("f.wav", pcmFile(2, 8000, 16, Bytes(40000, 0))).c_str());
    std::vector<float> values(2048);
    reader.read(values.data(), 2048);
    const int capacity = reader.getConvBufferSize();
    // 2048 values of 2 bytes need 4096 bytes, to which the buffer adds 8.
    EXPECT_EQ(capacity, 4104);
    // The 40000 bytes are 20000 values, so this loop passes through full blocks, a shorter last
    // one and the final 0. None of these, nor the small read after it, may change the capacity.
    while (reader.read(values.data(), 2048) > 0) {
        EXPECT_EQ(reader.getConvBufferSize(), capacity);
    }
    reader.read(values.data(), 100);
    EXPECT_EQ(reader.getConvBufferSize(), capacity);
}

TEST(WavInFile, FloatReadsDropAPartialTrailingValue) {
    const ScratchDir dir;
    // Three bytes make the value 0x400000, which is 4194304 / 8388608 = 0.5. The two bytes behind
    // it cannot form another, yet the end must still be reported.
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, 24, Bytes{0, 0, 0x40, 1, 2})).c_str());
    float values[4];
    EXPECT_EQ(reader.read(values, 4), 1);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(reader.eof(), 1);
}

struct WrongWidthCase {
    int bits;
    int interfaceBits;  // 8: bytes, 16: shorts, 32: floats
    const char* message;
};

class WrongReadWidth : public ::testing::TestWithParam<WrongWidthCase> {};

TEST_P(WrongReadWidth, ReadIsRefusedWithItsMessage) {
    const ScratchDir dir;
    const WrongWidthCase& c = GetParam();
    // The file opens even with 24 or 40 bits. Whether a width can be delivered depends on the
    // overload, so the refusal comes from read().
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, c.bits, Bytes(12, 0))).c_str());
    unsigned char bytes[4];
    short shorts[4];
    float floats[4];
    EXPECT_EQ(messageOf([&] {
                  // The type of the array selects the overload of read().
                  if (c.interfaceBits == 8) {
                      reader.read(bytes, 4);
                  } else if (c.interfaceBits == 16) {
                      reader.read(shorts, 4);
                  } else {
                      reader.read(floats, 4);
                  }
              }),
              c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, WrongReadWidth,
    ::testing::Values(
        WrongWidthCase{16, 8, "Error: WavInFile::read(char*, int) works only with 8bit samples."},
        WrongWidthCase{24, 8, "Error: WavInFile::read(char*, int) works only with 8bit samples."},
        WrongWidthCase{
            24, 16,
            "\nOnly 8/16 bit sample WAV files supported in integer compilation. Can't open WAV file "
            "with 24 bit sample format. "},
        WrongWidthCase{
            32, 16,
            "\nOnly 8/16 bit sample WAV files supported in integer compilation. Can't open WAV file "
            "with 32 bit sample format. "},
        WrongWidthCase{
            40, 32,
            "\nOnly 8/16/24/32 bit sample WAV files supported. Can't open WAV file with 40 bit sample "
            "format. "}),
    [](const auto& p) {
        // Both numbers are needed to keep the names unique, since the 24-bit file appears with two
        // interfaces.
        return std::to_string(p.param.bits) + "BitFileThrough" + std::to_string(p.param.interfaceBits);
    });

// The expected frames are the data bytes divided by the header's block alignment, and the
// milliseconds are those frames divided by the sample rate.
struct LengthCase {
    const char* name;
    Bytes fmt;
    std::size_t dataBytes;
    unsigned numSamples;
    unsigned lengthMS;
};

class Lengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Lengths, FramesAndMillisecondsComeFromTheHeader) {
    const ScratchDir dir;
    const LengthCase& c = GetParam();
    WavInFile reader(
        dir.write("f.wav", riff(chunk("fmt ", c.fmt) + chunk("data", Bytes(c.dataBytes, 0)))).c_str());
    EXPECT_EQ(reader.getNumSamples(), c.numSamples);
    EXPECT_EQ(reader.getLengthMS(), c.lengthMS);
}

// Writes the 16-byte format record field by field, so that the block alignment can contradict the
// channels and the width. The byte rate is fitted to 16-bit mono.
Bytes fmtWithBlockAlign(std::uint32_t rate, std::uint16_t blockAlign) {
    return le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(blockAlign) + le16(16);
}

// The length is rounded to the nearest millisecond: 22 frames at 44100 Hz last 0.499 ms and give
// 0, 66 last 1.497 ms and give 1, and one frame at 2000 Hz lasts exactly 0.5 ms and gives 1. A
// block alignment of 0 must give no frames and no length, without a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Headers, Lengths,
    ::testing::Values(LengthCase{"OneSecondMono", fmtBody(1, 44100, 16), 88200, 44100, 1000},
                      LengthCase{"RoundsToNearestMillisecond", fmtBody(1, 44100, 16), 2 * 22, 22, 0},
                      LengthCase{"RoundsHalfUp", fmtBody(1, 2000, 8), 1, 1, 1},
                      LengthCase{"RoundsDown", fmtBody(1, 44100, 16), 2 * 66, 66, 1},
                      LengthCase{"StereoFrames", fmtBody(2, 8000, 16), 8000, 2000, 250},
                      LengthCase{"ZeroBlockAlign", fmtWithBlockAlign(8000, 0), 100, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A file with rate 0 no longer opens; a header that turns to rate 0 under a rewind still has no length.
TEST(WavInFile, ZeroSampleRateAfterARewindGivesNoLength) {
    Bytes image = riff(chunk("fmt ", fmtWithBlockAlign(8000, 2)) + chunk("data", Bytes(100, 0)));
    std::FILE* stream = fmemopen(image.data(), image.size(), "rb");
    WavInFile reader(stream);
    const Bytes zeroRate = riff(chunk("fmt ", fmtWithBlockAlign(0, 2)) + chunk("data", Bytes(100, 0)));
    // Both images have the same size, so the copy stays inside the memory the stream is reading
    // from.
    std::copy(zeroRate.begin(), zeroRate.end(), image.begin());
    EXPECT_NE(reader.rewind(), 0);
    // The rewind fails, but the reader has taken over the new header by then. Its block alignment
    // of 2 still gives 100 / 2 = 50 frames, while the length must be 0 and not a division by the
    // zero rate.
    EXPECT_EQ(reader.getNumSamples(), 50u);
    EXPECT_EQ(reader.getLengthMS(), 0u);
}

TEST(WavInFile, BytesPerSampleComesFromChannelsAndBitsNotBlockAlign) {
    const ScratchDir dir;
    // The header contradicts itself on purpose: two channels of 24 bits take 6 bytes, but the
    // block alignment says 1. The first question is answered from channels and bits, the second
    // from the block alignment, which makes 12 bytes into 12 frames.
    const Bytes fmt = le16(1) + le16(2) + le32(8000) + le32(8000) + le16(1) + le16(24);
    WavInFile reader(dir.write("f.wav", riff(chunk("fmt ", fmt) + chunk("data", Bytes(12, 0)))).c_str());
    EXPECT_EQ(reader.getBytesPerSample(), 6u);
    EXPECT_EQ(reader.getNumSamples(), 12u);
}

TEST(WavInFile, ElapsedTimeFollowsTheBytesHandedOut) {
    const ScratchDir dir;
    // 3000 shorts per second are 6000 bytes per second, so the first 300 values, 600 bytes, stand
    // for 100 ms.
    WavInFile reader(dir.write("f.wav", pcmFile(1, 3000, 16, Bytes(6000, 0))).c_str());
    std::vector<short> values(1000);
    EXPECT_EQ(reader.getElapsedMS(), 0u);
    reader.read(values.data(), 300);
    EXPECT_EQ(reader.getElapsedMS(), 100u);
    reader.read(values.data(), 1000);
    EXPECT_EQ(reader.getElapsedMS(), 433u);  // 2600 bytes at 6000 per second, truncated
}

TEST(WavInFile, RewindReturnsToTheFirstDataBytes) {
    const ScratchDir dir;
    const Bytes data = noiseBytes(64, 3);
    WavInFile reader(dir.write("f.wav", pcmFile(1, 8000, 16, data)).c_str());
    short first[32];
    short again[32];
    // The 64 bytes are exactly 32 shorts, so this read reaches the end. The rewind then has to
    // clear the end mark and the elapsed time as well as move the position.
    ASSERT_EQ(reader.read(first, 32), 32);
    EXPECT_EQ(reader.eof(), 1);
    EXPECT_EQ(reader.rewind(), 0);
    EXPECT_EQ(reader.eof(), 0);
    EXPECT_EQ(reader.getElapsedMS(), 0u);
    ASSERT_EQ(reader.read(again, 32), 32);
    EXPECT_EQ(std::memcmp(first, again, sizeof first), 0);
}

// Bytes in memory give what the same bytes give as a file, in every width, after a rewind as well.
TEST(WavInFile, BytesInMemoryReadAsTheSameFileByName) {
    const ScratchDir dir;
    for (const int bits : {8, 16, 24, 32}) {
        // The byte count grows with the width, so each file holds 12000 values whatever the width
        // is.
        const Bytes image = pcmFile(2, 22050, bits, noiseBytes(12000u * static_cast<unsigned>(bits / 8), 5));
        WavInFile byName(dir.write("f.wav", image).c_str());
        WavInFile inMemory(image.data(), image.size());
        EXPECT_EQ(inMemory.getNumSamples(), byName.getNumSamples());
        // One place more than the data has. It stays 0 in both vectors, so they can be compared
        // whole.
        std::vector<float> fromFile(12001);
        std::vector<float> fromMemory(12001);
        ASSERT_EQ(byName.read(fromFile.data(), 12001), 12000) << bits;
        ASSERT_EQ(inMemory.read(fromMemory.data(), 12001), 12000) << bits;
        EXPECT_EQ(fromMemory, fromFile) << bits;
        EXPECT_EQ(inMemory.eof(), 1);
        ASSERT_EQ(inMemory.rewind(), 0);
        // A few values are enough to show that the position is back at the first sample and that
        // the conversion still works.
        ASSERT_EQ(inMemory.read(fromMemory.data(), 7), 7);
        EXPECT_TRUE(std::equal(fromFile.begin(), fromFile.begin() + 7, fromMemory.begin())) << bits;
    }
}

TEST(WavInFile, RewindGoesBackToWhereTheStreamsHeadersBegan) {
    Bytes image = text("prefix") + pcmFile(1, 8000, 16, le16(7) + le16(9));
    std::FILE* stream = fmemopen(image.data(), image.size(), "rb");
    // The headers begin at byte 6, behind the word. The reader must remember that position,
    // because a rewind to byte 0 would find "pref" where RIFF should be.
    ASSERT_EQ(std::fseek(stream, 6, SEEK_SET), 0);
    WavInFile reader(stream);
    short values[2];
    ASSERT_EQ(reader.read(values, 2), 2);
    ASSERT_EQ(reader.rewind(), 0);
    ASSERT_EQ(reader.read(values, 2), 2);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[1], 9);
}

TEST(WavInFile, RewindReportsAHeaderThatNoLongerParsesWithoutThrowing) {
    Bytes image = pcmFile(1, 8000, 16, Bytes(8, 0));
    std::FILE* stream = fmemopen(image.data(), image.size(), "rb");
    WavInFile reader(stream);
    // Changes the tag in the memory behind the stream, so the header that parsed a moment ago is
    // no longer valid when it is read again.
    image[0] = 'X';
    EXPECT_NE(reader.rewind(), 0);
    short values[4];
    // After a failed rewind the reader must refuse to deliver samples rather than go on with the
    // old header.
    EXPECT_THROW(reader.read(values, 4), std::runtime_error);
}

}  // namespace
