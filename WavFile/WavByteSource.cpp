/*
 * Serves bytes from a stdio stream or from memory; each method uses the stream if there is one and
 * otherwise the memory fields. With neither, the size is 0 and reads deliver nothing.
 */
#include "WavFile/WavByteSource.h"

#include <algorithm>
#include <cstring>
#include <limits>

WavByteSource::WavByteSource(std::FILE* source) : stream(source) {}

WavByteSource::WavByteSource(const void* data, std::size_t length)
    : bytes(static_cast<const unsigned char*>(data)), size(length) {}

std::size_t WavByteSource::read(void* out, std::size_t count) {
    if (stream) {
        return std::fread(out, 1, count, stream.get());
    }
    // The position never passes the size, so this can't wrap. With size 10, position 8 and a
    // request for 4, it delivers 2 and marks the end.
    const std::size_t delivered = std::min(count, size - at);
    if (delivered > 0) {
        std::memcpy(out, bytes + at, delivered);
    }
    at += delivered;
    ended = ended || delivered < count;
    return delivered;
}

void WavByteSource::skipZeroByte() {
    if (stream) {
        const int c = std::fgetc(stream.get());
        if (c != 0 && c != EOF) {
            // Put back, because it belongs to whatever follows.
            std::ungetc(c, stream.get());
        }
        return;
    }
    if (at == size) {
        ended = true;
    } else if (bytes[at] == 0) {
        ++at;
    }
}

bool WavByteSource::atEnd() const {
    return stream ? std::feof(stream.get()) != 0 : ended;
}

long WavByteSource::tell() const {
    return stream ? std::ftell(stream.get()) : static_cast<long>(at);
}

bool WavByteSource::seek(long position) {
    if (stream) {
        return std::fseek(stream.get(), position, SEEK_SET) == 0;
    }
    // The size itself is a valid position.
    if (position < 0 || static_cast<std::size_t>(position) > size) {
        return false;
    }
    at = static_cast<std::size_t>(position);
    ended = false;
    return true;
}
