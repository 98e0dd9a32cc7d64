#pragma once

#include <cstddef>
#include <cstdio>

#include "WavFile/WavFileBase.h"

// Where a reader's bytes come from: a stdio stream it owns, or bytes in memory, read in place
// without a stream buffer of their own. The end is reported as stdio reports it: once a read or a
// skip met it, until the next seek.
class WavByteSource {
  public:
    WavByteSource() = default;
    // Takes the stream; null gives a source that delivers nothing.
    explicit WavByteSource(std::FILE* stream);
    // The bytes must stay unchanged while the source lives.
    WavByteSource(const void* data, std::size_t size);

    // Copies up to `count` bytes into `out`; returns how many there were.
    std::size_t read(void* out, std::size_t count);
    // Passes over the next byte if it is a zero.
    void skipZeroByte();
    [[nodiscard]] bool atEnd() const;
    // The position from the start, -1 for a stream that cannot tell it.
    [[nodiscard]] long tell() const;
    // True when the position could be set.
    bool seek(long position);
    // Hands the stream back without closing it.
    std::FILE* releaseStream() { return stream.release(); }

  private:
    wavfile_detail::FileHandle stream;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    bool ended = false;
};
