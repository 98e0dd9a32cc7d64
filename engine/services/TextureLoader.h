#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

// An image decoded from its file, in the form its loader's upload() takes.
class DecodedImage {
  public:
    virtual ~DecodedImage() = default;
};

// What decoding a file gave: the image, or null and the line that reports why. Decoding may run
// off the engine thread, so the line is carried here and logged when the picture is asked for.
struct DecodeResult {
    std::unique_ptr<DecodedImage> image;
    std::string failure;         // empty when there is nothing to report
    std::string failureOnceKey;  // the line is logged only the first time this key is seen; empty: always

    [[nodiscard]] static DecodeResult failed(std::string line, std::string onceKey = {});
    // Logs the failure line, if any.
    void report() const;
};

// Turns an image file's bytes into a texture, in two steps: decode (any thread) and upload (the
// engine thread). The backend installs its own at start-up; the default reads only the pixel size.
class TextureLoader {
  public:
    virtual ~TextureLoader() = default;
    // Safe to call from several threads at once; logs nothing. Null image when the bytes are not
    // an image this loader understands.
    [[nodiscard]] virtual DecodeResult decode(const std::string& fullPath,
                                              std::string_view fileData) const = 0;
    // Called on a worker thread after its decodes: lets go of what the decoding libraries keep per
    // thread, which a thread they did not start would otherwise leak when it ends.
    virtual void releaseThreadState() const {}
    // Engine thread only: a texture from an image this loader's decode() gave; null on failure
    // (logged).
    [[nodiscard]] virtual RefPtr<Texture> upload(const std::string& fullPath, DecodedImage& image) = 0;

    // Both steps on the calling thread, a decode failure logged.
    [[nodiscard]] RefPtr<Texture> load(const std::string& fullPath, std::string_view fileData);
};

}  // namespace engine
