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

    // For files the reader or writer opens itself: a stdio buffer of our own, so that blocks of a
    // few thousand values cost one system call per 64 KiB, while larger blocks still pass
    // straight through. The stream must be closed before this object goes.
    void bufferStream(std::FILE* stream);

  private:
    std::unique_ptr<unsigned char[]> convBuffer;
    int convBufferSize = 0;
    // Declared in the base, so that it outlives the derived reader's or writer's stream.
    std::unique_ptr<char[]> streamBuffer;
};

namespace wavfile_detail {

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Largest single block handed to the conversion buffer, so that byte counts stay far from the
// int limit however large a caller's request is.
inline constexpr int kMaxBlockValues = 1 << 20;

}  // namespace wavfile_detail
