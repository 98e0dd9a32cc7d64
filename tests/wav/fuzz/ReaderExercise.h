#pragma once

#include <cstddef>
#include <cstdio>

// Drives a reader through every interface on untrusted input. Returns whether the headers parsed;
// any other outcome than a parse or a std::runtime_error is a fault.
namespace wavfuzz {

// Takes the stream in all cases and closes it.
bool exerciseStream(std::FILE* stream);
// The bytes through a memory stream and read in place; the two must agree.
bool exerciseBytes(const unsigned char* data, std::size_t size);
// Reads the bytes in place, as the reader over bytes in memory does.
bool exerciseMemory(const unsigned char* data, std::size_t size);
// Opens the file by name, as the reader does for its own files.
bool exerciseFile(const char* path);

}  // namespace wavfuzz
