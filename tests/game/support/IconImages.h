#pragma once

#include <string>

namespace winter::test {

// A valid black-and-white PNG of any size; zero rows compress so well that even 20000 x 20000
// pixels take about a megabyte.
[[nodiscard]] std::string blankPng(int width, int height);

// A small JPEG picture, as SDL_image writes it.
[[nodiscard]] std::string jpegIcon();

}  // namespace winter::test
