/*
 * Builds images that start out under shared ownership: the factory moves the path and backend
 * payload into a new object and hands its first reference to the returned handle.
 */
#include "engine/scene/Texture.h"

#include <utility>

namespace engine {

Texture::Texture(std::string fullPath, int pixelsWide, int pixelsHigh,
                 std::unique_ptr<TexturePayload> payload)
    : m_path(std::move(fullPath)),
      m_pixelsWide(pixelsWide),
      m_pixelsHigh(pixelsHigh),
      m_payload(std::move(payload)) {}

RefPtr<Texture> Texture::create(std::string fullPath, int pixelsWide, int pixelsHigh,
                                std::unique_ptr<TexturePayload> payload) {
    // The constructor is private, so every texture made from outside the class comes through here.
    return RefPtr<Texture>::adopt(
        new Texture(std::move(fullPath), pixelsWide, pixelsHigh, std::move(payload)));
}

}  // namespace engine
