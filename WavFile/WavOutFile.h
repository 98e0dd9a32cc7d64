#pragma once

#include <cstdint>
#include <cstdio>

#include "WavFile/RiffWaveHeader.h"
#include "WavFile/WavFileBase.h"

// Writes a PCM RIFF/WAVE file: a 44-byte header at once, then appended samples given as unsigned 8-bit
// bytes, signed 16-bit values or floats; the header's sizes are patched when the writer is closed.
// Every count is a count of single-channel values. Failures throw std::runtime_error.
class WavOutFile : protected WavFileBase {
  public:
    // Creates the file, or writes over an existing one without truncating it first, and writes the
    // header; close() cuts a longer file to what was written.
    WavOutFile(const char* fileName, int sampleRate, int bits, int channels);
    // Writes the header at the stream's current position. The writer owns the stream once
    // constructed; when construction throws, the stream stays with the caller.
    WavOutFile(std::FILE* stream, int sampleRate, int bits, int channels);
    // Closes an open writer; a failure there is printed on stderr, since a destructor cannot throw.
    // Call close() to learn about it.
    ~WavOutFile() override;

    // 8-bit files only: the bytes as they are.
    void write(const unsigned char* buffer, int count);
    // 8 or 16-bit files.
    void write(const short* buffer, int count);
    // 8, 16, 24 or 32-bit files; values beyond full scale are clipped.
    void write(const float* buffer, int count);

    // Patches the header's sizes and closes the file; throws when the header or the file's buffered
    // data could not be written. Writing after close() throws; closing again does nothing.
    void close();

  private:
    void fillInHeader(unsigned sampleRate, unsigned bits, unsigned channels);
    void writeHeader();
    void finishHeader();
    void writeData(const void* bytes, std::size_t count);

    wavfile_detail::FileHandle file;
    RiffWaveHeader header{};
    // 64-bit so that a write past the format's 4 GiB limit is caught instead of wrapping.
    std::int64_t dataBytesWritten = 0;
    long headerStart = 0;
    // The length of the file the by-name constructor wrote over; 0 for a stream passed in.
    std::int64_t bytesBefore = 0;
    // A file the by-name constructor opened: its final header is written by position, past stdio.
    bool patchInPlace = false;
};
