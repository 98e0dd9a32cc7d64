#include "engine/services/FileUtils.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/services/PropertyList.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string withTrailingSlash(std::string directory) {
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

// A relative root is taken from the working directory once, when it is set: names resolved under
// it are then absolute, so resolving an already resolved name again leaves it unchanged.
std::string absoluteDirectory(const std::string& directory) {
    std::error_code error;
    const fs::path absolute = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), error);
    return withTrailingSlash((error ? fs::path(directory) : absolute.lexically_normal()).string());
}

std::string defaultWritablePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = fs::temp_directory_path().string();
    }
    return withTrailingSlash(base) + "com.zelkoria.english.winter/";
}

void createDirectories(const std::string& directory) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        log("FileUtils: cannot create directory \"%s\": %s", directory.c_str(), error.message().c_str());
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A fresh file next to `target`, created exclusively under a unique name so that nothing planted
// in the directory (a symlink at a guessable name) is ever opened or followed. It has the mode
// the saved files always had (0644 less the umask). Removed on destruction unless it was renamed
// over its target. The name keeps the ".tmp" suffix that directory listings use to skip
// unfinished files.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        constexpr int kAttempts = 64;  // a name is taken only by a leftover or a concurrent save
        errno = EEXIST;
        for (int attempt = 0; attempt < kAttempts && m_fd < 0 && errno == EEXIST; ++attempt) {
            std::string candidate = target + uniqueInfix() + ".tmp";
            m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (m_fd >= 0) {
                m_path = std::move(candidate);
            }
        }
    }
    ~TemporaryFile() {
        const int error = errno;
        close();
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
        errno = error;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }

    bool close() {
        if (m_fd < 0) {
            return true;
        }
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

    // rename() replaces whatever entry `target` is, a symlink included, without following it.
    bool renameTo(const std::string& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            return false;
        }
        m_path.clear();
        return true;
    }

  private:
    static std::string uniqueInfix() {
        thread_local std::mt19937_64 generator{std::random_device{}()};
        return formatString(".%012llx", static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    }

    std::string m_path;
    int m_fd = -1;
};

// Makes a completed rename durable; a failure here does not undo the rename, so it is not fatal.
void syncDirectoryOf(const std::string& path) {
    const std::string directory = fs::path(path).parent_path().string();
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setAssetRoot(const std::string& directory) {
    std::string root = absoluteDirectory(directory);
    const std::lock_guard lock(m_mutex);
    m_assetRoot = std::move(root);
}

std::string FileUtils::getAssetRoot() const {
    const std::lock_guard lock(m_mutex);
    if (m_assetRoot.empty()) {
        std::error_code error;
        m_assetRoot = withTrailingSlash(fs::current_path(error).string());
    }
    return m_assetRoot;
}

void FileUtils::setWritablePath(const std::string& directory) {
    const std::string path = absoluteDirectory(directory);
    createDirectories(path);
    const std::lock_guard lock(m_mutex);
    m_writablePath = path;
}

std::string FileUtils::getWritablePath() const {
    const std::lock_guard lock(m_mutex);
    if (m_writablePath.empty()) {
        m_writablePath = defaultWritablePath();
        createDirectories(m_writablePath);
    }
    return m_writablePath;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || filename.front() == '/') {
        return filename;
    }
    return getAssetRoot() + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::error_code error;
    return fs::is_regular_file(fullPathForFilename(filename), error);
}

std::optional<std::string> FileUtils::getFileData(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    std::error_code error;
    std::FILE* file = fs::is_regular_file(path, error) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
        Log::once("FileUtils:read:" + path, formatString("FileUtils: cannot read file \"%s\"", path.c_str()));
        return std::nullopt;
    }
    // Sized up front and read in one call: voice files and sheets are megabytes, and this is on
    // the engine thread. Blocks follow for a file that grew meanwhile or tells no size.
    std::string data;
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0) {
        data.resize(static_cast<std::size_t>(info.st_size));
        data.resize(std::fread(data.data(), 1, data.size(), file));
    }
    std::array<char, 64 * 1024> block;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        data.append(block.data(), got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        Log::once("FileUtils:read:" + path,
                  formatString("FileUtils: error reading file \"%s\"", path.c_str()));
        return std::nullopt;
    }
    return data;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, std::string_view data) {
    TemporaryFile temporary(fullPath);
    if (!temporary.isOpen()) {
        log("FileUtils: cannot write file \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(temporary.fd(), data) && ::fsync(temporary.fd()) == 0;
    int error = ok ? 0 : errno;
    if (!temporary.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !temporary.renameTo(fullPath)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        log("FileUtils: cannot write file \"%s\": %s", fullPath.c_str(), std::strerror(error));
        return false;
    }
    syncDirectoryOf(fullPath);
    return true;
}

RefPtr<Ref> FileUtils::readPropertyList(const std::string& filename) const {
    const std::optional<std::string> data = getFileData(filename);
    if (!data) {
        return nullptr;
    }
    PropertyList::ParseResult parsed = PropertyList::parse(*data);
    if (!parsed.root) {
        const std::string path = fullPathForFilename(filename);
        Log::once("FileUtils:plist:" + path, formatString("FileUtils: malformed property list \"%s\": %s",
                                                          path.c_str(), parsed.error.c_str()));
    }
    return parsed.root;
}

Dictionary* FileUtils::createDictionaryWithContentsOfFile(const std::string& filename) const {
    const RefPtr<Ref> root = readPropertyList(filename);
    if (auto* dict = dynamic_cast<Dictionary*>(root.get())) {
        // The pool gets a reference of its own, whatever pool the parsed tree was created in.
        dict->retain();
        return static_cast<Dictionary*>(dict->autorelease());
    }
    if (root) {
        const std::string path = fullPathForFilename(filename);
        Log::once("FileUtils:plist:" + path,
                  formatString("FileUtils: property list \"%s\" does not hold a dictionary", path.c_str()));
    }
    return Dictionary::create();
}

Array* FileUtils::createArrayWithContentsOfFile(const std::string& filename) const {
    const RefPtr<Ref> root = readPropertyList(filename);
    if (auto* list = dynamic_cast<Array*>(root.get())) {
        // The pool gets a reference of its own, whatever pool the parsed tree was created in.
        list->retain();
        return static_cast<Array*>(list->autorelease());
    }
    if (root) {
        const std::string path = fullPathForFilename(filename);
        Log::once("FileUtils:plist:" + path,
                  formatString("FileUtils: property list \"%s\" does not hold an array", path.c_str()));
    }
    return Array::create();
}

bool FileUtils::writePropertyListToFile(const Ref& root, const std::string& fullPath) {
    const std::optional<std::string> text = PropertyList::write(root);
    if (!text) {
        log("FileUtils: cannot write \"%s\": the tree holds a value a property list cannot store",
            fullPath.c_str());
        return false;
    }
    return writeFileAtomically(fullPath, *text);
}

}  // namespace engine
