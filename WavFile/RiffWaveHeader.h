#pragma once

#include <cstddef>
#include <cstdint>

// The 44-byte header of a canonical PCM WAV file, laid out exactly as at the start of the file.
// All values are little-endian, as is the host, so the record is copied to and from the file as is.
struct RiffWaveHeader {
    char riffTag[4];
    std::uint32_t riffLength;  // bytes that follow this field
    char waveTag[4];
    char fmtTag[4];
    std::int32_t fmtLength;  // length of the format chunk body
    std::uint16_t formatTag;
    std::int16_t channels;
    std::uint32_t sampleRate;
    std::uint32_t byteRate;
    std::uint16_t blockAlign;  // bytes per frame, all channels
    std::int16_t bitsPerSample;
    char dataTag[4];
    std::uint32_t dataLength;  // bytes of sample data
};

static_assert(sizeof(RiffWaveHeader) == 44);
static_assert(offsetof(RiffWaveHeader, riffLength) == 4);
static_assert(offsetof(RiffWaveHeader, waveTag) == 8);
static_assert(offsetof(RiffWaveHeader, fmtTag) == 12);
static_assert(offsetof(RiffWaveHeader, fmtLength) == 16);
static_assert(offsetof(RiffWaveHeader, formatTag) == 20);
static_assert(offsetof(RiffWaveHeader, channels) == 22);
static_assert(offsetof(RiffWaveHeader, sampleRate) == 24);
static_assert(offsetof(RiffWaveHeader, byteRate) == 28);
static_assert(offsetof(RiffWaveHeader, blockAlign) == 32);
static_assert(offsetof(RiffWaveHeader, bitsPerSample) == 34);
static_assert(offsetof(RiffWaveHeader, dataTag) == 36);
static_assert(offsetof(RiffWaveHeader, dataLength) == 40);
