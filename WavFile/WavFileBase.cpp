/*
 * Supplies a conversion buffer that grows on demand and a larger buffer for stdio streams.
 */
#include "WavFile/WavFileBase.h"

#include <limits>
#include <new>

unsigned char* WavFileBase::getConvBuffer(int minBytes) {
    if (convBufferSize < minBytes) {
        // Dropped before the new allocation, with the size at 0, so a throw below leaves a
        // consistent empty buffer.
        convBuffer.reset();
        convBufferSize = 0;
        // At least 8 spare bytes behind the request, a multiple of 8 in all.
        const long long size = (static_cast<long long>(minBytes) + 15) / 8 * 8;
        if (size > std::numeric_limits<int>::max()) {
            throw std::bad_alloc();
        }
        convBuffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(size));
        convBufferSize = static_cast<int>(size);
    }
    return convBuffer.get();
}

void WavFileBase::bufferStream(std::FILE* stream) {
    constexpr std::size_t kStreamBufferBytes = 64 * 1024;
    streamBuffer = std::make_unique_for_overwrite<char[]>(kStreamBufferBytes);
    // Has to come before any other operation on the stream.
    std::setvbuf(stream, streamBuffer.get(), _IOFBF, kStreamBufferBytes);
}
