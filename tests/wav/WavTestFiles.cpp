/*
 * Builds WAV images in memory by concatenating byte vectors: little-endian fields and text go into
 * chunk bodies, bodies into chunks, and chunks into a RIFF file. Scratch directories put such
 * images on disk for the life of one object. The stdio stream instead routes writes and seeks
 * through two callbacks that share one position, end mark and write budget held in the stream
 * object, so that object must outlive every FILE it opens.
 */
#include "WavTestFiles.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace wavtest {

// Shifts fix the byte order whatever the host's: 0x1234 gives 34 12.
Bytes le16(std::uint16_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
}

Bytes le32(std::uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

Bytes text(std::string_view characters) {
    return Bytes(characters.begin(), characters.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes chunk(std::string_view id, const Bytes& body) {
    return chunk(id, static_cast<std::uint32_t>(body.size()), body);
}

// The declared length is not checked against the body, so a test can announce more or fewer bytes
// than follow.
Bytes chunk(std::string_view id, std::uint32_t declaredLength, const Bytes& body) {
    return text(id) + le32(declaredLength) + body;
}

Bytes fmtBody(int channels, std::uint32_t sampleRate, int bits, std::size_t extraBytes) {
    return fmtBodyTagged(1, channels, sampleRate, bits) + Bytes(extraBytes, 0);
}

Bytes fmtBodyTagged(std::uint16_t formatTag, int channels, std::uint32_t sampleRate, int bits) {
    // Multiplies before dividing, so stereo 12-bit gives 24 / 8 = 3 bytes; stereo 16-bit gives 4,
    // and at 44100 Hz a byte rate of 176400.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return le16(formatTag) + le16(static_cast<std::uint16_t>(channels)) + le32(sampleRate) +
           le32(sampleRate * blockAlign) + le16(blockAlign) + le16(static_cast<std::uint16_t>(bits));
}

Bytes extensibleFmtBody(int channels, std::uint32_t sampleRate, int bits, std::uint16_t subFormatTag) {
    const Bytes guidTail = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    const std::uint32_t channelMask = channels == 1 ? 0x4 : 0x3;
    // 22 counts the bytes after this field: 2 valid bits, 4 mask, 2 tag, 2 zeros and 12 GUID tail.
    // With the 16 before it and its own 2, the body is 40.
    return fmtBodyTagged(0xFFFE, channels, sampleRate, bits) + le16(22) +
           le16(static_cast<std::uint16_t>(bits)) + le32(channelMask) + le16(subFormatTag) + le16(0) +
           guidTail;
}

Bytes riff(const Bytes& chunks) {
    // The extra 4 is the WAVE tag: 8 sample bytes make 40 bytes of chunks, a length of 44 and a
    // file of 52.
    return text("RIFF") + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + text("WAVE") + chunks;
}

Bytes pcmFile(int channels, std::uint32_t sampleRate, int bits, const Bytes& data) {
    return riff(chunk("fmt ", fmtBody(channels, sampleRate, bits)) + chunk("data", data));
}

Bytes noiseBytes(std::size_t count, std::uint32_t seed) {
    Bytes bytes(count);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat after short periods.
        b = static_cast<unsigned char>(state >> 24);
    }
    // Extremes first: all zeros, all ones, the sign bit alone.
    const unsigned char extremes[] = {0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,
                                      0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F};
    // Overwrites the start of the noise; a count below 16 gets only the first extremes.
    std::copy_n(extremes, std::min(count, sizeof extremes), bytes.begin());
    return bytes;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScratchDir::ScratchDir() {
    // The process id separates parallel test processes, the counter the directories within one.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "wav-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (info != nullptr) {
        name += std::string("-") + info->name();
    }
    // Parameterized test names contain slashes, which would otherwise become nested directories.
    std::replace(name.begin(), name.end(), '/', '_');
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(root);
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string ScratchDir::path(std::string_view name) const {
    return (root / name).string();
}

std::string ScratchDir::write(std::string_view name, const Bytes& bytes) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

TestStream::TestStream(std::size_t keep) : keepLimit(keep) {}

std::FILE* TestStream::open() {
    cookie_io_functions_t functions{};
    functions.write = &TestStream::onWrite;
    functions.seek = &TestStream::onSeek;
    std::FILE* stream = fopencookie(this, "wb", functions);
    // Unbuffered, so that every failure shows at the write that meets it.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

ssize_t TestStream::onWrite(void* cookie, const char* data, std::size_t size) {
    auto& self = *static_cast<TestStream*>(cookie);
    const auto accepted = static_cast<std::size_t>(std::min<std::uint64_t>(size, self.writeBudget));
    self.writeBudget -= accepted;
    // Past the limit nothing is copied, which also keeps the subtraction below from wrapping. With
    // a limit of 10, 8 bytes at position 6 store 4 and move the position to 14.
    if (self.position < self.keepLimit) {
        const auto keepEnd = std::min<std::uint64_t>(self.position + accepted, self.keepLimit);
        // Only ever grows, so rewriting a header after seeking back keeps the data behind it.
        if (self.kept.size() < keepEnd) {
            self.kept.resize(keepEnd);
        }
        std::memcpy(self.kept.data() + self.position, data, keepEnd - self.position);
    }
    self.position += accepted;
    self.end = std::max(self.end, self.position);
    return accepted == 0 && size > 0 ? -1 : static_cast<ssize_t>(accepted);
}

int TestStream::onSeek(void* cookie, off64_t* offset, int whence) {
    auto& self = *static_cast<TestStream*>(cookie);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(self.position)
                                                   : static_cast<std::int64_t>(self.end);
    const std::int64_t target = base + *offset;
    if (target < 0) {
        return -1;
    }
    // Seeking beyond the end is allowed and leaves the size alone until a write. The new absolute
    // position goes back through offset, where stdio reads it.
    self.position = static_cast<std::uint64_t>(target);
    *offset = target;
    return 0;
}

}  // namespace wavtest
