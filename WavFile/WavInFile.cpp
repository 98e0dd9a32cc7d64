#include "WavFile/WavInFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "samples are copied without byte swapping");

namespace {

using wavfile_detail::kMaxBlockValues;

constexpr std::size_t kFormatFieldsOffset = offsetof(RiffWaveHeader, formatTag);
constexpr std::size_t kFormatFieldsSize = 16;
// WAVE_FORMAT_EXTENSIBLE: cbSize, valid bits and channel mask, then the subformat GUID.
constexpr std::size_t kExtensionSize = 24;
constexpr std::size_t kSubFormatOffset = 8;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as stored: the format tag 1 in the first two bytes of the base GUID.
constexpr std::array<unsigned char, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr std::uint32_t kMinSampleRate = 1;
constexpr std::uint32_t kMaxSampleRate = 384000;

bool tagIs(const char (&tag)[4], const char* expected) {
    return std::memcmp(tag, expected, 4) == 0;
}

// A chunk id is a zero-terminated string of printable characters from space to 'z'.
bool isValidChunkId(const char (&id)[4]) {
    for (const char c : id) {
        if (c == 0) {
            return true;
        }
        if (c < ' ' || c > 'z') {
            return false;
        }
    }
    return true;
}

std::string shortOnlyMessage(int bits) {
    return "\nOnly 8/16 bit sample WAV files supported in integer compilation. Can't open WAV file with " +
           std::to_string(bits) + " bit sample format. ";
}

std::string hex16(unsigned value) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "0x%04X", value & 0xFFFFu);
    return digits;
}

std::string pcmOnlyMessage(std::uint16_t formatTag, const std::array<unsigned char, 16>& subFormat) {
    std::string message =
        "\nOnly PCM WAV files supported. Can't open WAV file with format tag " + hex16(formatTag);
    if (formatTag == kFormatExtensible) {
        message += " and subformat " + hex16(subFormat[0] | (subFormat[1] << 8));
    }
    return message + ". ";
}

std::string sampleRateMessage(std::uint32_t rate) {
    return "\nOnly sample rates of 1 to 384000 Hz supported. Can't open WAV file with sample rate " +
           std::to_string(rate) + " Hz. ";
}

std::string floatOnlyMessage(int bits) {
    return "\nOnly 8/16/24/32 bit sample WAV files supported. Can't open WAV file with " +
           std::to_string(bits) + " bit sample format. ";
}

// Scaling by a power of two is exact in single precision, so these give the same floats as the
// conversion in double precision.
void bytesToFloat(const unsigned char* in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<float>(in[i]) * 0.0078125f - 1.0f;
    }
}

// Eight values a step where SSE2 is there, as in the writer; every 16-bit value and its scaling by
// 2^-15 are exact in single precision, so the floats are those of the loop, which also takes the tail.
void shortsToFloat(const unsigned char* in, float* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(0x1p-15f);
    for (; i + 8 <= count; i += 8) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
        // Each value into the top half of a 32-bit lane, then shifted down with its sign.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(values, values), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(values, values), 16);
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(low), scale));
        _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(high), scale));
    }
#endif
    for (; i < count; ++i) {
        std::int16_t value;
        std::memcpy(&value, in + 2 * i, 2);
        out[i] = static_cast<float>(value) * 0x1p-15f;
    }
}

void int24ToFloat(const unsigned char* in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + 3 * i;
        const std::uint32_t u = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        const std::int32_t s = static_cast<std::int32_t>(u << 8) >> 8;  // sign-extend from bit 23
        out[i] = static_cast<float>(s) * 0x1p-23f;
    }
}

void int32ToFloat(const unsigned char* in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        std::int32_t s;
        std::memcpy(&s, in + 4 * i, 4);
        out[i] = static_cast<float>(s) * 0x1p-31f;
    }
}

}  // namespace

WavInFile::WavInFile(const char* fileName) {
    std::FILE* stream = std::fopen(fileName, "rb");
    if (stream == nullptr) {
        throw std::runtime_error(std::string("Error : Unable to open file \"") + fileName +
                                 "\" for reading.");
    }
    bufferStream(stream);
    source = WavByteSource(stream);
    init();
}

WavInFile::WavInFile(std::FILE* stream) {
    if (stream == nullptr) {
        throw std::runtime_error("Error : Unable to access input stream for reading");
    }
    source = WavByteSource(stream);
    try {
        init();
    } catch (...) {
        // A stream that was passed in stays with the caller when construction fails.
        static_cast<void>(source.releaseStream());
        throw;
    }
}

WavInFile::WavInFile(const void* data, std::size_t size) : source(data, size) {
    init();
}

void WavInFile::init() {
    headerStart = source.tell();
    if (readWavHeaders() != 0) {
        throw std::runtime_error("Input file is corrupt or not a WAV file");
    }
    if (const std::string problem = unsupportedFormat(); !problem.empty()) {
        throw std::runtime_error(problem);
    }
    dataBytesRead = 0;
}

// Refused before any sample is read, so that no caller processes a header it cannot trust.
// IEEE float (tag 3) is refused as well: its bits would come out as integers, and the writer writes PCM only.
std::string WavInFile::unsupportedFormat() const {
    const bool pcm = header.formatTag == kFormatPcm ||
                     (header.formatTag == kFormatExtensible && subFormat == kPcmSubFormat);
    if (!pcm) {
        return pcmOnlyMessage(header.formatTag, subFormat);
    }
    if (header.sampleRate < kMinSampleRate || header.sampleRate > kMaxSampleRate) {
        return sampleRateMessage(header.sampleRate);
    }
    return {};
}

int WavInFile::readWavHeaders() {
    header = RiffWaveHeader{};
    if (readRIFFBlock() != 0) {
        return -1;
    }
    int result;
    do {
        result = readHeaderBlock();
    } while (result == 0);
    if (result < 0) {
        return -1;
    }
    return checkCharTags();
}

int WavInFile::readRIFFBlock() {
    unsigned char block[12];
    if (source.read(block, sizeof block) != sizeof block) {
        return -1;
    }
    std::memcpy(&header, block, sizeof block);
    return tagIs(header.riffTag, "RIFF") && tagIs(header.waveTag, "WAVE") ? 0 : -1;
}

int WavInFile::readHeaderBlock() {
    char id[4];
    if (source.read(id, sizeof id) != sizeof id || !isValidChunkId(id)) {
        return -1;
    }
    std::uint32_t length;
    if (source.read(&length, sizeof length) != sizeof length) {
        return -1;
    }
    if (tagIs(id, "fmt ")) {
        std::memcpy(header.fmtTag, id, sizeof id);
        std::memcpy(&header.fmtLength, &length, sizeof length);
        subFormat = {};
        // A negative length (2 GiB or more) cannot be a format chunk.
        if (header.fmtLength <= 0) {
            return -1;
        }
        const auto fieldBytes = std::min<std::size_t>(length, kFormatFieldsSize);
        unsigned char fields[kFormatFieldsSize];
        if (source.read(fields, fieldBytes) != fieldBytes) {
            return -1;
        }
        std::memcpy(reinterpret_cast<unsigned char*>(&header) + kFormatFieldsOffset, fields, fieldBytes);
        return length > kFormatFieldsSize && !readFormatExtension(length - kFormatFieldsSize) ? -1 : 0;
    }
    if (tagIs(id, "data")) {
        std::memcpy(header.dataTag, id, sizeof id);
        header.dataLength = length;
        return 1;
    }
    if (!skipBytes(length) || source.atEnd()) {
        return -1;
    }
    if (length % 2 != 0) {
        skipPadByte();
    }
    return 0;
}

// Keeps the subformat of an extensible format record, which stays zero (not PCM) when the record is short.
bool WavInFile::readFormatExtension(std::uint32_t length) {
    if (length < kExtensionSize) {
        return skipBytes(length);
    }
    unsigned char extension[kExtensionSize];
    if (source.read(extension, sizeof extension) != sizeof extension) {
        return false;
    }
    std::memcpy(subFormat.data(), extension + kSubFormatOffset, subFormat.size());
    return skipBytes(length - static_cast<std::uint32_t>(kExtensionSize));
}

int WavInFile::checkCharTags() const {
    return tagIs(header.fmtTag, "fmt ") && tagIs(header.dataTag, "data") ? 0 : -1;
}

// Skips by reading, which also works on streams that cannot seek; fails when the stream ends first.
bool WavInFile::skipBytes(std::uint32_t count) {
    std::array<unsigned char, 4096> scratch;
    while (count > 0) {
        const auto step = std::min<std::size_t>(count, scratch.size());
        if (source.read(scratch.data(), step) != step) {
            return false;
        }
        count -= static_cast<std::uint32_t>(step);
    }
    return true;
}

// Writers that follow the RIFF rules pad a chunk of odd length with a zero byte, others don't;
// no chunk id starts with a zero byte, so one here is the pad.
void WavInFile::skipPadByte() {
    source.skipZeroByte();
}

std::size_t WavInFile::readData(void* buffer, std::size_t bytes) {
    const std::int64_t remaining = std::max<std::int64_t>(0, std::int64_t{header.dataLength} - dataBytesRead);
    bytes = std::min<std::size_t>(bytes, static_cast<std::size_t>(remaining));
    if (bytes == 0) {
        return 0;
    }
    const std::size_t delivered = source.read(buffer, bytes);
    dataBytesRead += static_cast<std::int64_t>(delivered);
    return delivered;
}

int WavInFile::read(unsigned char* buffer, int maxCount) {
    if (header.bitsPerSample != 8) {
        throw std::runtime_error("Error: WavInFile::read(char*, int) works only with 8bit samples.");
    }
    if (maxCount <= 0) {
        return 0;
    }
    return static_cast<int>(readData(buffer, static_cast<std::size_t>(maxCount)));
}

int WavInFile::read(short* buffer, int maxCount) {
    if (header.bitsPerSample != 8 && header.bitsPerSample != 16) {
        throw std::runtime_error(shortOnlyMessage(header.bitsPerSample));
    }
    if (maxCount <= 0) {
        return 0;
    }
    if (header.bitsPerSample == 16) {
        // Stored exactly as handed out: straight into the caller's buffer.
        return static_cast<int>(readData(buffer, static_cast<std::size_t>(maxCount) * 2) / 2);
    }
    int produced = 0;
    while (produced < maxCount) {
        const int block = std::min(maxCount - produced, kMaxBlockValues);
        unsigned char* bytes = getConvBuffer(block);
        const int got = static_cast<int>(readData(bytes, static_cast<std::size_t>(block)));
        for (int i = 0; i < got; ++i) {
            buffer[produced + i] = static_cast<short>((bytes[i] - 128) * 256);
        }
        produced += got;
        if (got < block) {
            break;
        }
    }
    return produced;
}

int WavInFile::read(float* buffer, int maxCount) {
    const int bits = header.bitsPerSample;
    if (bits < 1 || bits > 32) {
        throw std::runtime_error(floatOnlyMessage(bits));
    }
    // Samples narrower than their container (20 bits in 3 bytes) are stored left-justified, so they
    // read as the container's width.
    const int bytesPerValue = (bits + 7) / 8;
    if (maxCount <= 0) {
        return 0;
    }
    int produced = 0;
    while (produced < maxCount) {
        const int block = std::min(maxCount - produced, kMaxBlockValues);
        const int blockBytes = block * bytesPerValue;
        unsigned char* bytes = getConvBuffer(blockBytes);
        const int got =
            static_cast<int>(readData(bytes, static_cast<std::size_t>(blockBytes))) / bytesPerValue;
        float* out = buffer + produced;
        switch (bytesPerValue) {
            case 1:
                bytesToFloat(bytes, out, got);
                break;
            case 2:
                shortsToFloat(bytes, out, got);
                break;
            case 3:
                int24ToFloat(bytes, out, got);
                break;
            default:
                int32ToFloat(bytes, out, got);
                break;
        }
        produced += got;
        if (got < block) {
            break;
        }
    }
    return produced;
}

int WavInFile::eof() const {
    return dataBytesRead >= std::int64_t{header.dataLength} || source.atEnd() ? 1 : 0;
}

int WavInFile::rewind() {
    if (headerStart < 0 || !source.seek(headerStart)) {
        return -1;
    }
    const int result = readWavHeaders();
    dataBytesRead = 0;
    return result != 0 || !unsupportedFormat().empty() ? -1 : 0;
}

unsigned WavInFile::getNumChannels() const {
    return static_cast<unsigned>(static_cast<int>(header.channels));
}

unsigned WavInFile::getNumBits() const {
    return static_cast<unsigned>(static_cast<int>(header.bitsPerSample));
}

unsigned WavInFile::getBytesPerSample() const {
    return (getNumChannels() * getNumBits()) >> 3;
}

unsigned WavInFile::getSampleRate() const {
    return header.sampleRate;
}

unsigned WavInFile::getDataSizeInBytes() const {
    return header.dataLength;
}

unsigned WavInFile::getNumSamples() const {
    return header.blockAlign == 0 ? 0 : header.dataLength / header.blockAlign;
}

namespace {

// Milliseconds that fit the result; a header without a rate has no length.
unsigned toMilliseconds(double ms) {
    if (!(ms > 0.0)) {
        return 0;
    }
    return ms >= static_cast<double>(std::numeric_limits<unsigned>::max())
               ? std::numeric_limits<unsigned>::max()
               : static_cast<unsigned>(ms);
}

}  // namespace

unsigned WavInFile::getLengthMS() const {
    if (header.sampleRate == 0) {
        return 0;
    }
    return toMilliseconds(getNumSamples() * 1000.0 / header.sampleRate + 0.5);
}

unsigned WavInFile::getElapsedMS() const {
    if (header.byteRate == 0) {
        return 0;
    }
    return toMilliseconds(static_cast<double>(dataBytesRead) * 1000.0 / header.byteRate);
}
