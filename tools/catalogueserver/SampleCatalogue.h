#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/loopbackhttp/LoopbackHttpServer.h"

namespace winter::catalogue {

// The request the game sends for the catalogue.
inline constexpr const char* kCatalogueTarget = "/goods/goodsinfo?platform=2";
// Icons are drawn at the size of the sign's default icon.
inline constexpr int kIconSize = 114;

// A catalogue reply listing the icon URLs, in order, in the new-releases category.
[[nodiscard]] std::string catalogueJson(const std::vector<std::string>& iconUrls);

struct Colour {
    std::uint8_t r, g, b;
};
// The face colour of icon `number`.
[[nodiscard]] Colour iconColour(int number);

// A PNG icon: a rounded square in a colour of its own with the number written on it. Every
// number gives a different picture; the same number always gives the same bytes.
[[nodiscard]] std::string iconPng(int number, int size = kIconSize);

// The target of icon `number` ("/icons/<number>.png").
[[nodiscard]] std::string iconTarget(int number);

// Routes the catalogue and icons 1 to `count` on the server; returns the icon URLs in order.
std::vector<std::string> serveSample(net::LoopbackHttpServer& server, int count);

}  // namespace winter::catalogue
