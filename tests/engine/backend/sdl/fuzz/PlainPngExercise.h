#pragma once

#include <string_view>

#include "tests/fuzz/FuzzOutcome.h"

namespace enginefuzz {

// The plain PNG decoder on untrusted bytes, against libpng (through SDL_image) on the same bytes:
// a file it takes must be one libpng takes, with the same pixels; what it refuses goes to libpng
// anyway, so refusing is always clean.
winterfuzz::Outcome exercisePlainPng(std::string_view bytes);

}  // namespace enginefuzz
