#pragma once

#include <string_view>

#include "tests/fuzz/FuzzOutcome.h"

// Drives the game's readers of what the catalogue server sends through their interface on
// untrusted bytes and checks the promises their headers make.
namespace gamefuzz {

// A catalogue reply: its icon URLs, which of them are fetched and the cache name each would get.
winterfuzz::Outcome exerciseCatalogueReply(std::string_view body);

// An icon's bytes: the check before it is offered; an accepted icon must decode to a picture of
// the size its header names, so that the size check bounds what decoding costs.
winterfuzz::Outcome exerciseIconImage(std::string_view bytes);

}  // namespace gamefuzz
