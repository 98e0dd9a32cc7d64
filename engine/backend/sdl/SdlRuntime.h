#pragma once

namespace engine {

// SDL's process-wide start-up and shut-down: the video and event subsystems, SDL_image and
// SDL_ttf. Audio is started by the audio backend itself. One instance at a time.
class SdlRuntime final {
  public:
    enum class Video {
        Window,     // the platform's video driver (X11, Wayland)
        Offscreen,  // SDL's offscreen driver: no display needed, pixels read back
    };

    // Throws std::runtime_error when SDL cannot start.
    explicit SdlRuntime(Video video);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    [[nodiscard]] bool hasFonts() const { return m_ttf; }

  private:
    bool m_ttf = false;  // SDL_ttf started; without it labels keep their estimated size
};

}  // namespace engine
