#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "WavFile/RiffWaveHeader.h"
#include "WavFile/WavByteSource.h"
#include "WavFile/WavFileBase.h"

// Reads the samples of a PCM RIFF/WAVE file as unsigned 8-bit bytes, signed 16-bit values or floats.
// Every count is a count of single-channel values; multi-channel data stays interleaved.
// Only PCM at 1 to 384000 Hz is accepted.
// Failures throw std::runtime_error; a read that meets the end of the data returns a short count.
class WavInFile : protected WavFileBase {
  public:
    // Opens the file with mode "rb" and parses its headers.
    explicit WavInFile(const char* fileName);
    // Parses the headers from the stream's current position. The reader owns the stream once
    // constructed; when construction throws, the stream stays with the caller.
    explicit WavInFile(std::FILE* stream);
    // Parses the headers from `size` bytes in memory, which must stay unchanged while the reader
    // lives: a file already read whole is read in place, not from disk a second time.
    WavInFile(const void* data, std::size_t size);
    ~WavInFile() override = default;

    // 8-bit files only: the bytes as stored.
    int read(unsigned char* buffer, int maxCount);
    // 8 or 16-bit files.
    int read(short* buffer, int maxCount);
    // 8, 16, 24 or 32-bit files, nominal range -1.0 to +1.0.
    int read(float* buffer, int maxCount);

    // 1 when all sample data has been handed out or the stream is at its end.
    [[nodiscard]] int eof() const;
    // Back to the first data byte; 0 on success, non-zero when the headers no longer parse or are refused.
    // Never throws.
    int rewind();

    [[nodiscard]] unsigned getNumChannels() const;
    [[nodiscard]] unsigned getNumBits() const;
    // Bytes per frame, computed from channels and bits.
    [[nodiscard]] unsigned getBytesPerSample() const;
    [[nodiscard]] unsigned getSampleRate() const;
    [[nodiscard]] unsigned getDataSizeInBytes() const;
    // Number of frames.
    [[nodiscard]] unsigned getNumSamples() const;
    [[nodiscard]] unsigned getLengthMS() const;
    [[nodiscard]] unsigned getElapsedMS() const;

  private:
    void init();
    int readWavHeaders();
    int readRIFFBlock();
    int readHeaderBlock();
    [[nodiscard]] int checkCharTags() const;
    bool readFormatExtension(std::uint32_t length);
    // Empty when the format is one the reader hands out; otherwise the reason it is refused.
    [[nodiscard]] std::string unsupportedFormat() const;
    bool skipBytes(std::uint32_t count);
    void skipPadByte();
    std::size_t readData(void* buffer, std::size_t bytes);

    WavByteSource source;
    // 64-bit so that data chunks beyond 2 GiB count correctly.
    std::int64_t dataBytesRead = 0;
    // Where the headers begin; -1 for a stream that cannot tell its position.
    long headerStart = 0;
    RiffWaveHeader header{};
    // The subformat GUID of an extensible format record, zero for any other.
    std::array<unsigned char, 16> subFormat{};
};
