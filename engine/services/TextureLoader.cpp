/*
 * Runs decoding and uploading back to back on the calling thread, and passes a decode's stored
 * failure line to the log.
 */
#include "engine/services/TextureLoader.h"

#include "engine/core/Log.h"

namespace engine {

DecodeResult DecodeResult::failed(std::string line, std::string onceKey) {
    return DecodeResult{nullptr, std::move(line), std::move(onceKey)};
}

void DecodeResult::report() const {
    if (failure.empty()) {
        return;
    }
    if (failureOnceKey.empty()) {
        Log::write(failure);
    } else {
        Log::once(failureOnceKey, failure);
    }
}

RefPtr<Texture> TextureLoader::load(const std::string& fullPath, std::string_view fileData) {
    // Owns the image until load() returns, so the reference given to upload() is valid throughout
    // that call.
    DecodeResult decoded = decode(fullPath, fileData);
    decoded.report();
    return decoded.image ? upload(fullPath, *decoded.image) : nullptr;
}

}  // namespace engine
