/*
 * Runs a WavInFile through the same set of reads whether it was built from a stream, a path or
 * bytes in memory. Each entry point turns a std::runtime_error from the constructor into false,
 * while other exceptions pass on to the caller. exerciseBytes joins two of the routes and aborts
 * when their answers differ.
 */
#include "ReaderExercise.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "WavFile/WavInFile.h"

namespace wavfuzz {

namespace {

// Reads to the end with a run of block sizes; a read refused for the file's width ends the pass.
template <typename T>
void drain(WavInFile& reader) {
    static constexpr int kBlocks[] = {1, 7, 4096, 3, 2048};
    // Holds as many elements as the largest block above, so a bigger block needs a bigger buffer.
    std::vector<T> buffer(4096);
    try {
        for (int i = 0; reader.eof() == 0; ++i) {
            // A read of nothing ends the pass even while eof() stays 0; without this the loop
            // could spin forever.
            if (reader.read(buffer.data(), kBlocks[i % 5]) == 0) {
                break;
            }
        }
    } catch (const std::runtime_error&) {
    }
    static_cast<void>(reader.getElapsedMS());
    // Lets the next drain, with another sample type, start from the beginning.
    reader.rewind();
}

void exerciseReader(WavInFile& reader) {
    static_cast<void>(reader.getNumSamples() + reader.getLengthMS() + reader.getBytesPerSample());
    drain<unsigned char>(reader);
    drain<short>(reader);
    drain<float>(reader);
}

}  // namespace

bool exerciseStream(std::FILE* stream) {
    if (stream == nullptr) {
        return false;
    }
    std::unique_ptr<WavInFile> reader;
    try {
        reader = std::make_unique<WavInFile>(stream);
    } catch (const std::runtime_error&) {
        std::fclose(stream);
        return false;
    }
    exerciseReader(*reader);
    return true;
}

bool exerciseFile(const char* path) {
    std::unique_ptr<WavInFile> reader;
    try {
        reader = std::make_unique<WavInFile>(path);
    } catch (const std::runtime_error&) {
        return false;
    }
    exerciseReader(*reader);
    return true;
}

bool exerciseMemory(const unsigned char* data, std::size_t size) {
    std::unique_ptr<WavInFile> reader;
    try {
        reader = std::make_unique<WavInFile>(data, size);
    } catch (const std::runtime_error&) {
        return false;
    }
    exerciseReader(*reader);
    return true;
}

bool exerciseBytes(const unsigned char* data, std::size_t size) {
    const bool inPlace = exerciseMemory(data, size);
    // fmemopen may refuse a size of zero, so empty input is only read in place.
    if (size == 0) {
        return inPlace;
    }
    if (exerciseStream(fmemopen(const_cast<unsigned char*>(data), size, "rb")) != inPlace) {
        std::abort();  // the same bytes parsed one way and not the other
    }
    return inPlace;
}

}  // namespace wavfuzz
