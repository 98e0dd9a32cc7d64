#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Byte images of WAV files for the reader and writer tests, and a scratch directory to put them in.
namespace wavtest {

using Bytes = std::vector<unsigned char>;

Bytes le16(std::uint16_t value);
Bytes le32(std::uint32_t value);
Bytes text(std::string_view characters);
Bytes operator+(Bytes a, const Bytes& b);

// A chunk: 4-byte id, declared length (the body's size unless given), body.
Bytes chunk(std::string_view id, const Bytes& body);
Bytes chunk(std::string_view id, std::uint32_t declaredLength, const Bytes& body);
// A PCM format chunk body, with extra trailing bytes for the longer format records.
Bytes fmtBody(int channels, std::uint32_t sampleRate, int bits, std::size_t extraBytes = 0);
// A format chunk body with another format tag.
Bytes fmtBodyTagged(std::uint16_t formatTag, int channels, std::uint32_t sampleRate, int bits);
// A WAVE_FORMAT_EXTENSIBLE format chunk body (40 bytes) whose subformat GUID carries subFormatTag.
Bytes extensibleFmtBody(int channels, std::uint32_t sampleRate, int bits, std::uint16_t subFormatTag);
// "RIFF", the length of what follows, "WAVE", then the chunks.
Bytes riff(const Bytes& chunks);
// The canonical 44-byte header followed by the sample bytes.
Bytes pcmFile(int channels, std::uint32_t sampleRate, int bits, const Bytes& data);
// Deterministic bytes that cover the full range of every sample width.
Bytes noiseBytes(std::size_t count, std::uint32_t seed);

Bytes readFile(const std::filesystem::path& path);

// A directory of its own for each test, removed with its contents afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] std::string path(std::string_view name) const;
    std::string write(std::string_view name, const Bytes& bytes) const;

  private:
    std::filesystem::path root;
};

// An in-memory stdio stream that can be told to fail: it accepts writes up to a byte budget and keeps
// at most keepLimit bytes of content (the rest is only counted), so that very long files cost nothing.
class TestStream {
  public:
    explicit TestStream(std::size_t keepLimit = 1 << 20);
    TestStream(const TestStream&) = delete;
    TestStream& operator=(const TestStream&) = delete;

    // A new unbuffered stream on this object; whoever closes it leaves the object alive.
    std::FILE* open();
    void failWritesAfter(std::uint64_t bytes) { writeBudget = bytes; }
    [[nodiscard]] const Bytes& contents() const { return kept; }
    [[nodiscard]] std::uint64_t size() const { return end; }

  private:
    static ssize_t onWrite(void* cookie, const char* data, std::size_t size);
    static int onSeek(void* cookie, off64_t* offset, int whence);

    std::size_t keepLimit;
    std::uint64_t writeBudget = UINT64_MAX;
    std::uint64_t position = 0;
    std::uint64_t end = 0;
    Bytes kept;
};

}  // namespace wavtest
