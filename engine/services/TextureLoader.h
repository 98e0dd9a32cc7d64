#pragma once

#include <string>
#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// Turns an image file's bytes into a texture. The backend installs its own at start-up (decoding
// and uploading); the default reads only the pixel size.
class TextureLoader {
  public:
    virtual ~TextureLoader() = default;
    // Null when the bytes are not an image this loader understands.
    [[nodiscard]] virtual RefPtr<Texture> load(const std::string& fullPath, std::string_view fileData) = 0;
};

}  // namespace engine
