#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Values.h"

namespace engine {

// Where the game's files live: the read-only asset tree and the writable directory. Relative
// names are resolved against the asset root; absolute paths are used as given. Safe to call from
// any thread.
class FileUtils final {
  public:
    static FileUtils& getInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The asset root; defaults to the working directory at first use. Stored absolute (a relative
    // root, or the empty one, is taken from the working directory when set) with a trailing '/'.
    void setAssetRoot(const std::string& directory);
    [[nodiscard]] std::string getAssetRoot() const;

    // The writable directory, absolute as the asset root and always ending in '/'. Created (with
    // its parents) when set and when first asked for. Defaults to $XDG_DATA_HOME (or
    // ~/.local/share) + "/com.zelkoria.english.winter/".
    void setWritablePath(const std::string& directory);
    [[nodiscard]] std::string getWritablePath() const;

    // Asset root + `filename`; absolute paths and the empty name are returned unchanged.
    [[nodiscard]] std::string fullPathForFilename(const std::string& filename) const;
    [[nodiscard]] bool isFileExist(const std::string& filename) const;

    // The whole file, byte for byte. A missing or unreadable file yields nullopt and is logged once.
    [[nodiscard]] std::optional<std::string> getFileData(const std::string& filename) const;

    // Replaces `fullPath` so that readers see either the old or the new content, never a mix,
    // even if the process dies midway: the data goes to a new file with a unique name ending in
    // ".tmp" in the same directory (created exclusively, mode 0644 less the umask), is synced,
    // then renamed over the target; a symlink at `fullPath` is replaced, not followed. On failure
    // the temporary is removed, the old file stays, and the failure is logged and returns false.
    [[nodiscard]] static bool writeFileAtomically(const std::string& fullPath, std::string_view data);

    // Removes what writes killed before their rename left in `directory`: regular files named as
    // writeFileAtomically names its temporaries ("<target>.<12 hex digits>.tmp"). Links,
    // directories and every other name stay. With a `target` file name, only that file's
    // temporaries go. Call it before any write into the directory starts. Returns how many went.
    static std::size_t removeLeftoverTemporaries(const std::string& directory, std::string_view target = {});

    // Property lists whose root is a dictionary or an array. Never null: a missing, malformed or
    // differently rooted file yields an empty (autoreleased) container and one log line naming it.
    [[nodiscard]] Dictionary* createDictionaryWithContentsOfFile(const std::string& filename) const;
    [[nodiscard]] Array* createArrayWithContentsOfFile(const std::string& filename) const;
    // Writes a Dictionary/Array tree of String and Integer leaves atomically to `fullPath`.
    [[nodiscard]] static bool writePropertyListToFile(const Ref& root, const std::string& fullPath);

  private:
    FileUtils() = default;
    // The parsed root of a property list, or null after logging why there is none.
    [[nodiscard]] RefPtr<Ref> readPropertyList(const std::string& filename) const;

    mutable std::mutex m_mutex;
    mutable std::string m_assetRoot;     // empty until set or first used
    mutable std::string m_writablePath;  // empty until set or first used
};

}  // namespace engine
