#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// Pixels read back from a frame or a drawing target: rows from the top, 4 bytes (R, G, B, A) each.
class RgbaImage final {
  public:
    RgbaImage() = default;
    RgbaImage(int width, int height) : m_width(width), m_height(height), m_pixels(bytesFor(width, height)) {}

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] bool empty() const { return m_pixels.empty(); }
    [[nodiscard]] std::uint8_t* data() { return m_pixels.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return m_pixels.data(); }
    [[nodiscard]] int pitch() const { return m_width * 4; }

    // The pixel at column x, row y (from the top); transparent black outside the image.
    [[nodiscard]] Rgba at(int x, int y) const;

    // The image as PNG file bytes; nullopt (logged) when it cannot be encoded.
    [[nodiscard]] std::optional<std::string> encodePng() const;
    // Writes a PNG file atomically: a failed save leaves any previous file whole. Failures are
    // logged and return false.
    [[nodiscard]] bool savePng(const std::string& fullPath) const;

  private:
    static std::size_t bytesFor(int width, int height) {
        return width > 0 && height > 0
                   ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                   : 0;
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace engine
