/*
 * Keeps a directory of icon files in step with a catalogue fetched over HTTP and holds the list of
 * icons ready to show. Starting a client lists the cached files; then either all of them are
 * offered, or the catalogue is requested and takeIcon sorts its URLs into cache hits, skips and
 * downloads. The queue is worked off as a chain in which each finished download starts the next. A
 * file is named by the MD5 digest of its URL, which ties URLs, cache entries and name lists
 * together. The busy flag spans the run from the catalogue request to the end of the chain.
 */
#include "Classes/ZWHttpSingleton.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "Classes/JNItools.h"
#include "Classes/MD5.h"
#include "Classes/ZWCatalogueReply.h"
#include "Classes/ZWIconImage.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"

namespace {

constexpr const char* kNetworkQuery = "isNetWorkOk";
// Joined to the digest in both takeIcon and httpRequestImageCompleted, which must agree or a saved
// icon would not be found again. JPEG data gets the same ending, since the image check accepts
// both kinds.
constexpr const char* kIconSuffix = ".png";
// Left behind by an icon write that never finished; never offered.
constexpr std::string_view kTemporarySuffix = ".tmp";
// Shorter entry names ("." and "..", stray files) are not icons.
constexpr std::size_t kShortestIconName = 11;
constexpr mode_t kCacheDirectoryMode = 0775;
// The board cycles through a handful of icons; a reply listing thousands must not queue them all.
constexpr std::size_t kMostIconsPerReply = 20;

std::string& configuredServer() {
    static std::string server;
    return server;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length test comes first: with a shorter text the subtraction would wrap and substr would
    // throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The catalogue request for a server address; a bare host is spoken to over plain http.
std::string catalogueUrlFor(std::string server) {
    // Without this return an empty server would become a URL with a scheme and a path but no host,
    // and the later tests for an empty catalogueUrl would not catch it.
    if (server.empty()) {
        return {};
    }
    // kCataloguePath brings its own leading slash, so "host//" must first become "host".
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    if (server.find("://") == std::string::npos) {
        server.insert(0, "http://");
    }
    return server + ZWHttpSingleton::kCataloguePath;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The initializer runs once, on the first call. Code reached from init must not call getInstance,
// because entering a static's initializer again is undefined behaviour.
ZWHttpSingleton* ZWHttpSingleton::getInstance() {
    static ZWHttpSingleton* const instance = [] {
        auto* client =
            new ZWHttpSingleton(engine::FileUtils::getInstance().getWritablePath(), configuredServer());
        client->init();
        return client;
    }();
    return instance;
}

void ZWHttpSingleton::setCatalogueServer(const std::string& address) {
    configuredServer() = address;
}

std::string ZWHttpSingleton::getCatalogueServer() {
    return configuredServer();
}

engine::RefPtr<ZWHttpSingleton> ZWHttpSingleton::create(const std::string& writablePath,
                                                        const std::string& server) {
    auto client = engine::RefPtr<ZWHttpSingleton>::adopt(new ZWHttpSingleton(writablePath, server));
    client->init();
    return client;
}

ZWHttpSingleton::ZWHttpSingleton(const std::string& writableDirectory, const std::string& server)
    : writablePath(writableDirectory), catalogueUrl(catalogueUrlFor(server)) {
    // The slash is added before cacheDir is joined: "/data" gives "/data/imageCache/". An empty
    // path stays empty, which makes the cache relative to the working directory.
    if (!writablePath.empty() && writablePath.back() != '/') {
        writablePath.push_back('/');
    }
    cacheDir = writablePath + kCacheDirectoryName;
}

void ZWHttpSingleton::init() {
    // mkdir creates one level only, so the writable directory must exist already. A failure is
    // logged and the client carries on.
    if (!isDirectoryExist(cacheDir.c_str()) && ::mkdir(cacheDir.c_str(), kCacheDirectoryMode) != 0) {
        engine::log("ZWHttpSingleton: cannot create the icon cache \"%s\"", cacheDir.c_str());
    }
    // Icons are written on this thread only, so none of this process is half-written now.
    engine::FileUtils::removeLeftoverTemporaries(cacheDir);
    // Must precede any catalogue reply, since takeIcon recognises cached icons by looking in
    // cachedFiles.
    getTheFilesList();
    // Without a server to ask, a network is no use: the cache is all there is.
    if (!catalogueUrl.empty() && isNetworkOK()) {
        engine::log("netwwork is ok!!!");
        downloadTheIcons();
    } else {
        // Offered without a look at their contents; acceptIcon tests an icon when it is asked
        // about it. The names stay in cachedFiles too, which is why acceptIcon cleans both lists.
        icons.insert(icons.end(), cachedFiles.begin(), cachedFiles.end());
    }
}

std::string ZWHttpSingleton::getImageIconFullPath(const std::string& name) const {
    return writablePath + kCacheDirectoryName + name;
}

bool ZWHttpSingleton::isFileExist(const char* name) const {
    struct stat info {};
    return ::stat(getImageIconFullPath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ZWHttpSingleton::isDirectoryExist(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

bool ZWHttpSingleton::isNetworkOK() {
    return JNItools::callJavaStaticGetbool(kNetworkQuery);
}

void ZWHttpSingleton::getTheFilesList() {
    cachedFiles.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(cacheDir, error);
    if (error) {
        engine::log("ZWHttpSingleton: cannot list the icon cache \"%s\": %s", cacheDir.c_str(),
                    error.message().c_str());
        return;
    }
    // Stepped with an error code: a directory that vanishes midway ends the list, it does not throw.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::printf("%s\n", name.c_str());
        std::error_code kind;
        // Names of 11 characters or more pass: "abcdef.png" has 10 and is left out, "abcdefg.png"
        // has 11. The error-code form of is_regular_file does not throw when the type cannot be
        // read.
        if (name.size() >= kShortestIconName && !endsWith(name, kTemporarySuffix) &&
            entries->is_regular_file(kind)) {
            cachedFiles.push_back(name);
        }
    }
    std::fflush(stdout);
}

void ZWHttpSingleton::downloadTheIcons() {
    if (busy) {
        return;
    }
    if (catalogueUrl.empty()) {
        engine::Log::once("ZWHttpSingleton:no-server", "ZWHttpSingleton: no catalogue server configured");
        return;
    }
    busy = true;
    engine::RefPtr<ZWHttpSingleton> self(this);  // kept alive while the request is in flight
    engine::HttpClient::getInstance().send(
        {catalogueUrl, kCatalogueTag},
        [self](const engine::HttpResponse& response) { self->httpRequestCompleted(response); });
}

void ZWHttpSingleton::httpRequestCompleted(const engine::HttpResponse& response) {
    if (!response.succeeded) {
        engine::log("error response: %s", response.error.c_str());
        busy = false;
        return;
    }
    // An unusable reply leaves `busy` set: the catalogue is not asked again in this run.
    const std::optional<std::vector<std::string>> urls = ZWCatalogueReply::iconUrlsOf(response.body);
    if (!urls) {
        engine::log("ZWHttpSingleton: the catalogue reply is not usable");
        return;
    }
    // Counts cached and queued icons alike, but not skipped ones. With 25 URLs and 2 skipped among
    // the first 22, the limit of 20 is met at the 23rd, and the log reports 3 more.
    std::size_t taken = 0;
    for (auto url = urls->begin(); url != urls->end(); ++url) {
        if (taken == kMostIconsPerReply) {
            engine::log(
                "ZWHttpSingleton: the catalogue lists %d more icon URLs; only the first %d icons are taken",
                static_cast<int>(urls->end() - url), static_cast<int>(kMostIconsPerReply));
            break;
        }
        if (takeIcon(*url)) {
            ++taken;
        }
    }
    // Called even when nothing was queued, because finding the queue empty is what clears busy.
    downloadTheIconsImage();
}

bool ZWHttpSingleton::takeIcon(const std::string& url) {
    if (!ZWCatalogueReply::isFetchable(url)) {
        engine::log("ZWHttpSingleton: skipped icon \"%s\": only http and https are fetched", url.c_str());
        return false;
    }
    // The name depends on the URL alone, so a picture changed behind the same URL still counts as
    // cached.
    const std::string digest = MD5(url).md5();
    if (digest.empty()) {
        return false;
    }
    const std::string name = digest + kIconSuffix;
    engine::log("md5:%s", name.c_str());
    engine::log("folder list size:%d", static_cast<int>(cachedFiles.size()));
    const auto cached = std::find(cachedFiles.begin(), cachedFiles.end(), name);
    if (cached != cachedFiles.end()) {
        engine::log("imagePath exist: %d %s ", static_cast<int>(cached - cachedFiles.begin()), url.c_str());
        // The name moves from cachedFiles to icons, so a second listing of the URL misses here and
        // is caught by isKnown; the icon is offered once.
        icons.push_back(name);
        cachedFiles.erase(cached);
        return true;
    }
    if (isKnown(name, url)) {
        // Listed twice, or refused already: one try is enough.
        engine::log("ZWHttpSingleton: icon \"%s\" listed again", url.c_str());
        return false;
    }
    engine::log("imagePath download:%s", url.c_str());
    downloadQueue.push_back(url);
    return true;
}

// Icons and refusals are known by file name, the queue by URL. A download in flight is in none of
// these lists; the busy flag keeps downloadTheIcons from sending another catalogue request
// meanwhile.
bool ZWHttpSingleton::isKnown(const std::string& name, const std::string& url) const {
    return contains(icons, name) || contains(refusedIcons, name) || contains(downloadQueue, url);
}

void ZWHttpSingleton::downloadTheIconsImage() {
    if (downloadQueue.empty()) {
        engine::log("image download over!!!");
        busy = false;
        return;
    }
    // Copied, since erasing the front element would leave a reference dangling.
    const std::string url = downloadQueue.front();
    downloadQueue.erase(downloadQueue.begin());
    engine::log("download image:%s", url.c_str());
    engine::RefPtr<ZWHttpSingleton> self(this);  // kept alive while the request is in flight
    // The digest travels as the request's tag, from which the completion handler rebuilds the file
    // name.
    engine::HttpClient::getInstance().send(
        {url, MD5(url).md5()},
        [self](const engine::HttpResponse& response) { self->httpRequestImageCompleted(response); });
}

void ZWHttpSingleton::httpRequestImageCompleted(const engine::HttpResponse& response) {
    const std::string name = response.tag + kIconSuffix;
    if (!response.succeeded) {
        // Not added to refusedIcons: a later catalogue reply may queue the URL again, as it may
        // after a failed write.
        engine::log("error response: %s", response.error.c_str());
    } else if (const std::optional<std::string> fault = ZWIconImage::faultOf(response.body)) {
        // Written, it would be offered and fail as a texture every cycle.
        engine::log("ZWHttpSingleton: icon \"%s\" (%s) %s; skipped", response.url.c_str(), name.c_str(),
                    fault->c_str());
        refusedIcons.push_back(name);
    } else if (engine::FileUtils::writeFileAtomically(cacheDir + name, response.body)) {
        // Written under a temporary name and renamed: a half-written icon is never offered.
        icons.push_back(name);
        // These bytes have just passed faultOf, so acceptIcon can answer without reading the file.
        checkedIcons.push_back(name);
    } else {
        engine::log("ZWHttpSingleton: icon \"%s\" could not be cached; skipped", response.url.c_str());
    }
    // Reached on success and on failure alike, so one bad icon does not stop the rest.
    downloadTheIconsImage();
}

bool ZWHttpSingleton::acceptIcon(const std::string& name) {
    if (contains(checkedIcons, name)) {
        return true;
    }
    const std::string path = getImageIconFullPath(name);
    const std::optional<std::string> bytes = engine::FileUtils::getInstance().getFileData(path);
    const std::optional<std::string> fault =
        bytes ? ZWIconImage::faultOf(*bytes) : std::optional<std::string>("cannot be read");
    if (!fault) {
        checkedIcons.push_back(name);
        return true;
    }
    engine::log("ZWHttpSingleton: cached icon \"%s\" %s; removed from the cache", path.c_str(),
                fault->c_str());
    std::error_code error;
    // The error-code overload does not throw, so the name leaves the lists below even if the file
    // cannot be deleted.
    std::filesystem::remove(path, error);
    icons.erase(std::remove(icons.begin(), icons.end(), name), icons.end());
    cachedFiles.erase(std::remove(cachedFiles.begin(), cachedFiles.end(), name), cachedFiles.end());
    refusedIcons.push_back(name);
    return false;
}
