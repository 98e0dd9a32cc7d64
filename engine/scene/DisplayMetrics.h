#pragma once

namespace engine {

// Physical size of the screen, for gestures measured in inches. The backend sets the dots per
// inch at start-up; the pixel-per-design-unit scale comes from the Director's window and design
// sizes, so with the defaults (160 dpi, window the size of the design area) one inch is 160 units.
class DisplayMetrics final {
  public:
    static constexpr float kDefaultDpi = 160.0f;

    static DisplayMetrics& getInstance();
    DisplayMetrics(const DisplayMetrics&) = delete;
    DisplayMetrics& operator=(const DisplayMetrics&) = delete;

    // Values that are not positive restore the default.
    void setDpi(float dotsPerInch);
    [[nodiscard]] float getDpi() const { return m_dpi; }
    // Window pixels per design unit, horizontally and vertically (exact fit stretches each axis).
    [[nodiscard]] static float getScaleX();
    [[nodiscard]] static float getScaleY();
    // A design-space distance in inches, using the mean of the two scale factors.
    [[nodiscard]] float designToInches(float distance) const;

  private:
    DisplayMetrics() = default;
    float m_dpi = kDefaultDpi;
};

}  // namespace engine
