#include "WavFile/WavOutFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using wavfile_detail::kMaxBlockValues;

constexpr const char* kWriteError = "Error while writing to a wav file.";
// riffLength counts the data plus the 36 header bytes behind it in 32 bits.
constexpr std::int64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

std::string shortOnlyMessage(int bits) {
    return "\nOnly 8/16 bit sample WAV files supported in integer compilation. Can't open WAV file with " +
           std::to_string(bits) + " bit sample format. ";
}

std::string floatOnlyMessage(int bits) {
    return "\nOnly 8/16/24/32 bit sample WAV files supported. Can't open WAV file with " +
           std::to_string(bits) + " bit sample format. ";
}

// Scaled in single precision, limited (upper bound first), truncated toward zero. NaN, which no
// limit catches, is written as silence.
float limit(float x, float low, float high, float silence) {
    x = x > high ? high : x;
    x = x < low ? low : x;
    return x == x ? x : silence;
}

void floatToBytes(const float* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<unsigned char>(
            static_cast<int>(limit(in[i] * 128.0f + 128.0f, 0.0f, 255.0f, 128.0f)));
    }
}

// Eight values a step where SSE2 is there: the compiler's own vectorisation of the loop below narrows
// to 16 bits through a long chain of shuffles, three times slower. NaN becomes zero first, then the
// limit, so the pack never saturates and the bytes are exactly those of the loop, which also takes
// the tail.
void floatToShorts(const float* in, unsigned char* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    const auto limited = [&](const float* values) {
        const __m128 x = _mm_mul_ps(_mm_loadu_ps(values), scale);
        return _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(_mm_and_ps(x, _mm_cmpord_ps(x, x)), high), low));
    };
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         _mm_packs_epi32(limited(in + i), limited(in + i + 4)));
    }
#endif
    for (; i < count; ++i) {
        const auto s = static_cast<std::int16_t>(limit(in[i] * 32768.0f, -32768.0f, 32767.0f, 0.0f));
        std::memcpy(out + 2 * i, &s, 2);
    }
}

void floatToInt24(const float* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        const auto s = static_cast<std::int32_t>(limit(in[i] * 8388608.0f, -8388608.0f, 8388607.0f, 0.0f));
        out[3 * i] = static_cast<unsigned char>(s);
        out[3 * i + 1] = static_cast<unsigned char>(s >> 8);
        out[3 * i + 2] = static_cast<unsigned char>(s >> 16);
    }
}

// 2147483647 has no float; anything from 2^31 up is full scale, which the limit in float could only
// express as the unrepresentable 2^31.
void floatToInt32(const float* in, unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = in[i] * 2147483648.0f;
        std::int32_t s;
        if (x >= 2147483648.0f) {
            s = std::numeric_limits<std::int32_t>::max();
        } else if (x < -2147483648.0f) {
            s = std::numeric_limits<std::int32_t>::min();
        } else {
            s = x == x ? static_cast<std::int32_t>(x) : 0;
        }
        std::memcpy(out + 4 * i, &s, 4);
    }
}

}  // namespace

WavOutFile::WavOutFile(const char* fileName, int sampleRate, int bits, int channels) {
    // An existing file is written over rather than truncated (truncating one the previous run
    // wrote costs milliseconds on a journalling file system) and cut to length when closed.
    const int fd = ::open(fileName, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0) {
        bytesBefore = status.st_size;
    }
    file.reset(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
    if (!file && fd >= 0) {
        ::close(fd);
    }
    if (!file) {
        throw std::runtime_error(std::string("Error : Unable to open file \"") + fileName +
                                 "\" for writing.");
    }
    bufferStream(file.get());
    patchInPlace = true;
    headerStart = 0;
    fillInHeader(static_cast<unsigned>(sampleRate), static_cast<unsigned>(bits),
                 static_cast<unsigned>(channels));
    // The new file stands at its start: the header goes into the buffer ahead of the samples, so that
    // a short file reaches the disk in one write.
    std::clearerr(file.get());
    if (std::fwrite(&header, sizeof header, 1, file.get()) != 1 || std::ferror(file.get()) != 0) {
        throw std::runtime_error(kWriteError);
    }
}

WavOutFile::WavOutFile(std::FILE* stream, int sampleRate, int bits, int channels) {
    if (stream == nullptr) {
        throw std::runtime_error("Error : Unable to access output file stream.");
    }
    file.reset(stream);
    // The header goes where the stream stands, so content before it survives the final patch.
    headerStart = std::max(0L, std::ftell(stream));
    fillInHeader(static_cast<unsigned>(sampleRate), static_cast<unsigned>(bits),
                 static_cast<unsigned>(channels));
    try {
        writeHeader();
    } catch (...) {
        static_cast<void>(file.release());
        throw;
    }
}

WavOutFile::~WavOutFile() {
    if (!file) {
        return;
    }
    try {
        close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "WavOutFile: %s The file's header may be incomplete.\n", e.what());
    }
}

void WavOutFile::close() {
    if (!file) {
        return;
    }
    bool headerWritten = true;
    try {
        finishHeader();
    } catch (const std::runtime_error&) {
        headerWritten = false;
    }
    const std::int64_t end = headerStart + static_cast<std::int64_t>(sizeof header) + dataBytesWritten;
    const bool cut = bytesBefore <= end || (std::fflush(file.get()) == 0 &&
                                            ::ftruncate(::fileno(file.get()), static_cast<off_t>(end)) == 0);
    // fclose flushes what stdio still buffers, so it can fail as well.
    const bool closed = std::fclose(file.release()) == 0;
    if (!headerWritten || !cut || !closed) {
        throw std::runtime_error(kWriteError);
    }
}

void WavOutFile::fillInHeader(unsigned sampleRate, unsigned bits, unsigned channels) {
    std::memcpy(header.riffTag, "RIFF", 4);
    header.riffLength = 0;
    std::memcpy(header.waveTag, "WAVE", 4);
    std::memcpy(header.fmtTag, "fmt ", 4);
    header.fmtLength = 16;
    header.formatTag = 1;
    header.channels = static_cast<std::int16_t>(channels);
    header.sampleRate = sampleRate;
    header.blockAlign = static_cast<std::uint16_t>((bits * channels) / 8);
    header.byteRate = sampleRate * header.blockAlign;
    header.bitsPerSample = static_cast<std::int16_t>(bits);
    std::memcpy(header.dataTag, "data", 4);
    header.dataLength = 0;
}

void WavOutFile::writeHeader() {
    std::FILE* stream = file.get();
    // The error flag as well as the count: an unbuffered stream may report a failed write as complete.
    // Back behind the data written so far, not to the end: a reused file may be longer.
    std::clearerr(stream);
    if (std::fseek(stream, headerStart, SEEK_SET) != 0 ||
        std::fwrite(&header, sizeof header, 1, stream) != 1 || std::ferror(stream) != 0 ||
        std::fseek(
            stream,
            static_cast<long>(headerStart + static_cast<std::int64_t>(sizeof header) + dataBytesWritten),
            SEEK_SET) != 0) {
        throw std::runtime_error(kWriteError);
    }
}

void WavOutFile::finishHeader() {
    header.riffLength = static_cast<std::uint32_t>(dataBytesWritten + 36);
    header.dataLength = static_cast<std::uint32_t>(dataBytesWritten);
    if (!patchInPlace) {
        writeHeader();
        return;
    }
    // Everything buffered goes out first, then one positioned write over the placeholder; the
    // stream's position is left alone, so no seek is needed either way.
    if (std::fflush(file.get()) != 0 ||
        ::pwrite(::fileno(file.get()), &header, sizeof header, static_cast<off_t>(headerStart)) !=
            static_cast<ssize_t>(sizeof header)) {
        throw std::runtime_error(kWriteError);
    }
}

// Appends sample bytes; the count keeps to what reached the stream, so that the final header matches
// the file even after a failed write.
void WavOutFile::writeData(const void* bytes, std::size_t count) {
    if (!file || dataBytesWritten + static_cast<std::int64_t>(count) > kMaxDataBytes) {
        throw std::runtime_error(kWriteError);
    }
    std::clearerr(file.get());
    const std::size_t written = std::fwrite(bytes, 1, count, file.get());
    dataBytesWritten += static_cast<std::int64_t>(written);
    if (written != count || std::ferror(file.get()) != 0) {
        throw std::runtime_error(kWriteError);
    }
}

void WavOutFile::write(const unsigned char* buffer, int count) {
    if (header.bitsPerSample != 8) {
        throw std::runtime_error("Error: WavOutFile::write(const char*, int) accepts only 8bit samples.");
    }
    if (count <= 0) {
        return;
    }
    writeData(buffer, static_cast<std::size_t>(count));
}

void WavOutFile::write(const short* buffer, int count) {
    if (header.bitsPerSample != 8 && header.bitsPerSample != 16) {
        throw std::runtime_error(shortOnlyMessage(header.bitsPerSample));
    }
    if (count <= 0) {
        return;
    }
    if (header.bitsPerSample == 16) {
        // Stored exactly as given: straight from the caller's buffer.
        writeData(buffer, static_cast<std::size_t>(count) * 2);
        return;
    }
    for (int done = 0; done < count;) {
        const int block = std::min(count - done, kMaxBlockValues);
        unsigned char* bytes = getConvBuffer(block);
        for (int i = 0; i < block; ++i) {
            bytes[i] = static_cast<unsigned char>(buffer[done + i] / 256 + 128);
        }
        writeData(bytes, static_cast<std::size_t>(block));
        done += block;
    }
}

void WavOutFile::write(const float* buffer, int count) {
    const int bits = header.bitsPerSample;
    // Other widths would make files that no reader takes for what they claim to be.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        throw std::runtime_error(floatOnlyMessage(bits));
    }
    if (count <= 0) {
        return;
    }
    const int bytesPerValue = bits / 8;
    for (int done = 0; done < count;) {
        const int block = std::min(count - done, kMaxBlockValues);
        unsigned char* bytes = getConvBuffer(block * bytesPerValue);
        const float* in = buffer + done;
        switch (bytesPerValue) {
            case 1:
                floatToBytes(in, bytes, block);
                break;
            case 2:
                floatToShorts(in, bytes, block);
                break;
            case 3:
                floatToInt24(in, bytes, block);
                break;
            default:
                floatToInt32(in, bytes, block);
                break;
        }
        writeData(bytes, static_cast<std::size_t>(block) * static_cast<std::size_t>(bytesPerValue));
        done += block;
    }
}
