// The reader side by side with libsndfile on the same files.
#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WavFile/WavInFile.h"
#include "WavTestFiles.h"

namespace {

using namespace wavtest;

// Header shapes placed in front of the same kind of sample data. They should change how the data
// chunk is found, not the values that come out of it.
enum class Layout { Canonical, FormatOf18Bytes, OddListBeforeData, ExtensiblePcm };

struct PeerCase {
    int bits;
    int channels;
    Layout layout;
};

// The canonical layout leaves the switch and is built by the last return. In the others the format
// body varies: an extra 2 bytes on the basic 16 give 18, and the last argument of the extensible
// body is the subformat, 1 for PCM.
Bytes buildFile(const PeerCase& c, const Bytes& data) {
    switch (c.layout) {
        case Layout::FormatOf18Bytes:
            return riff(chunk("fmt ", fmtBody(c.channels, 44100, c.bits, 2)) + chunk("data", data));
        // The 17 is made of 4 bytes for INFO, 8 for the header of ISFT and 5 for its text. The
        // declared length leaves out the pad byte, so 18 bytes follow it.
        case Layout::OddListBeforeData:
            // An INFO list of odd length (17) with the pad byte that RIFF writers add; the library
            // rejects the unpadded form, which the reader also takes.
            return riff(chunk("fmt ", fmtBody(c.channels, 44100, c.bits)) +
                        chunk("LIST", 17, text("INFO") + chunk("ISFT", text("winte")) + Bytes{0}) +
                        chunk("data", data));
        case Layout::ExtensiblePcm:
            return riff(chunk("fmt ", extensibleFmtBody(c.channels, 44100, c.bits, 1)) + chunk("data", data));
        case Layout::Canonical:
            break;
    }
    return pcmFile(c.channels, 44100, c.bits, data);
}

// Opens the file with libsndfile, while each test opens a reader of its own on the same path, so
// the two read positions are independent.
class SndfilePeer : public ::testing::TestWithParam<PeerCase> {
  protected:
    void SetUp() override {
        // The size follows from the case: 24 bits in stereo give 1000 * 2 * 3 = 6000 bytes.
        const PeerCase& c = GetParam();
        // 1000 frames of noise with the extremes of every width up front.
        path = dir.write("peer.wav",
                         buildFile(c, noiseBytes(1000u * c.channels * (c.bits / 8), c.bits + c.channels)));
        // libsndfile wants the format field to be zero when it opens such a file for reading,
        // hence the braces.
        SF_INFO info{};
        peer = sf_open(path.c_str(), SFM_READ, &info);
        // With no handle to ask, a null argument fetches the error of the failed open.
        ASSERT_NE(peer, nullptr) << sf_strerror(nullptr);
        ASSERT_EQ(info.channels, c.channels);
        // Counts single values, not frames: 1000 stereo frames are 2000 values.
        peerValues = static_cast<int>(info.frames) * info.channels;
    }

    void TearDown() override {
        // Tear-down also runs after a failed set-up, when there may be no handle to close.
        if (peer != nullptr) {
            sf_close(peer);
        }
    }

    ScratchDir dir;
    std::string path;
    SNDFILE* peer = nullptr;
    int peerValues = 0;
};

TEST_P(SndfilePeer, FloatValuesEqualTheLibrarysNormalisedFloats) {
    WavInFile reader(path.c_str());
    ASSERT_EQ(static_cast<int>(reader.getNumSamples() * reader.getNumChannels()), peerValues);
    std::vector<float> ours(peerValues + 16);
    std::vector<float> theirs(peerValues);
    // Odd block sizes, so that conversions start at every offset.
    int got = 0;
    // The steps are 1, 4, 13, 40, 121 and 364, together 543. For 1000 values the next step asks
    // for 1093 and the reader must clip it to the 457 that are left.
    for (int step = 1; got < peerValues; step = step * 3 + 1) {
        const int n = reader.read(ours.data() + got, step);
        // Stops the test if the reader gives nothing, since the loop would otherwise not end.
        ASSERT_GT(n, 0);
        got += n;
    }
    EXPECT_EQ(got, peerValues);
    EXPECT_EQ(reader.eof(), 1);
    ASSERT_EQ(sf_read_float(peer, theirs.data(), peerValues), peerValues);
    for (int i = 0; i < peerValues; ++i) {
        ASSERT_FLOAT_EQ(ours[i], theirs[i]) << "value " << i;
    }
}

TEST_P(SndfilePeer, SixteenBitValuesEqualTheLibrarysShortsWhereSupported) {
    WavInFile reader(path.c_str());
    // One place more than the data holds: the read asks for it, must not fill it, and it is
    // dropped again before the comparison.
    std::vector<short> ours(peerValues + 1);
    if (GetParam().bits > 16) {
        EXPECT_THROW(reader.read(ours.data(), peerValues), std::runtime_error);
        return;
    }
    std::vector<short> theirs(peerValues);
    ASSERT_EQ(reader.read(ours.data(), peerValues + 1), peerValues);
    ASSERT_EQ(sf_read_short(peer, theirs.data(), peerValues), peerValues);
    ours.pop_back();
    EXPECT_EQ(ours, theirs);
}

// Five cases for each of four widths, 20 in all.
std::vector<PeerCase> peerCases() {
    std::vector<PeerCase> cases;
    for (const int bits : {8, 16, 24, 32}) {
        for (const int channels : {1, 2}) {
            cases.push_back({bits, channels, Layout::Canonical});
        }
        cases.push_back({bits, 2, Layout::FormatOf18Bytes});
        cases.push_back({bits, 1, Layout::OddListBeforeData});
        cases.push_back({bits, 2, Layout::ExtensiblePcm});
    }
    return cases;
}

// Test names must be unique and made of letters, digits or underscores, such as
// "24BitStereoExtensible".
std::string caseName(const ::testing::TestParamInfo<PeerCase>& info) {
    const char* layout = info.param.layout == Layout::Canonical           ? "Canonical"
                         : info.param.layout == Layout::FormatOf18Bytes   ? "Format18"
                         : info.param.layout == Layout::OddListBeforeData ? "OddList"
                                                                          : "Extensible";
    return std::to_string(info.param.bits) + "Bit" + (info.param.channels == 1 ? "Mono" : "Stereo") + layout;
}

INSTANTIATE_TEST_SUITE_P(Files, SndfilePeer, ::testing::ValuesIn(peerCases()), caseName);

}  // namespace
