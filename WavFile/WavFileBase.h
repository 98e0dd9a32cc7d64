#pragma once

#include <cstdio>
#include <memory>

// Owner of the grow-only scratch buffer that the reader and writer convert samples in.
class WavFileBase {
  public:
    virtual ~WavFileBase() = default;
    WavFileBase(const WavFileBase&) = delete;
    WavFileBase& operator=(const WavFileBase&) = delete;

  protected:
    WavFileBase() = default;

    // A buffer of at least minBytes bytes plus at least 8 spare ones; contents are neither kept nor
    // cleared. Reallocates only when the current capacity is too small.
    unsigned char* getConvBuffer(int minBytes);
    [[nodiscard]] int getConvBufferSize() const { return convBufferSize; }

  private:
    std::unique_ptr<unsigned char[]> convBuffer;
    int convBufferSize = 0;
};

namespace wavfile_detail {

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Largest single block handed to the conversion buffer, so that byte counts stay far from the
// int limit however large a caller's request is.
inline constexpr int kMaxBlockValues = 1 << 20;

// For files the reader or writer opens itself: with no stdio buffer in between, each block of sample
// data moves between the file and the caller's or the conversion buffer in one system call, copied once.
// The price, a system call per read or write, only shows with blocks of a few values.
inline void useUnbufferedIo(std::FILE* stream) {
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace wavfile_detail
