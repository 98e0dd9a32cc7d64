#pragma once

#include <string_view>

#include "tests/fuzz/FuzzOutcome.h"

// Drives each engine reader of outside data through its interface on untrusted bytes and checks
// the promises its header makes. Anything other than a clean acceptance or a clean refusal is a
// fault: a crash or sanitizer report, or the Outcome's fault text.
namespace enginefuzz {

// A property list: parsed, and when it parses, written and parsed again into an equal tree.
winterfuzz::Outcome exercisePropertyList(std::string_view bytes);

// A ".pvr.ccz" texture container: header and whole decode agree, and a decoded image encodes
// and decodes back to the same pixels.
winterfuzz::Outcome exerciseTextureContainer(std::string_view bytes);

// Image header reading (PNG, JPEG, texture container) as the headless texture loader does it.
winterfuzz::Outcome exerciseImageHeader(std::string_view bytes);

// The bytes as the stored-settings file of FileUtils' current writable directory: loaded, every
// stored value read, flushed and reloaded, with the same values after the round trip.
winterfuzz::Outcome exerciseStoredSettings(std::string_view fileBytes);

}  // namespace enginefuzz
