#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// What a backend keeps for an uploaded image (a GPU texture, decoded pixels). Owned by the
// texture; destroyed with it.
class TexturePayload {
  public:
    virtual ~TexturePayload() = default;
};

// A loaded image: its size in pixels, the file it came from and the backend's data for it.
class Texture final : public Ref {
  public:
    // Owned by the returned handle, not the autorelease pool, so that the texture cache can tell
    // unused textures by their reference count at any time. `payload` may be null (a backend
    // that draws nothing keeps no pixels).
    static RefPtr<Texture> create(std::string fullPath, int pixelsWide, int pixelsHigh,
                                  std::unique_ptr<TexturePayload> payload = nullptr);

    [[nodiscard]] const std::string& getPath() const { return m_path; }
    [[nodiscard]] int getPixelsWide() const { return m_pixelsWide; }
    [[nodiscard]] int getPixelsHigh() const { return m_pixelsHigh; }
    [[nodiscard]] Size getContentSize() const {
        return {static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh)};
    }
    [[nodiscard]] TexturePayload* getPayload() const { return m_payload.get(); }

  private:
    Texture(std::string fullPath, int pixelsWide, int pixelsHigh, std::unique_ptr<TexturePayload> payload);

    std::string m_path;
    int m_pixelsWide;
    int m_pixelsHigh;
    std::unique_ptr<TexturePayload> m_payload;
};

}  // namespace engine
