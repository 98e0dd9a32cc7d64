#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/services/HttpResponse.h"

// The local cache of the icons of the maker's other apps. On first use it lists the icons already
// cached, asks the host whether there is a network and, if so, fetches the app catalogue and
// downloads the icons it lacks, one at a time; the icons that are ready are offered to the
// more-apps board by file name. Everything runs on the engine's main thread.
class ZWHttpSingleton : public engine::Ref {
  public:
    static constexpr const char* kCacheDirectoryName = "imageCache/";
    static constexpr const char* kCatalogueTag = "List";
    static constexpr const char* kCataloguePath = "/goods/goodsinfo?platform=2";

    // The process-wide client over the engine's writable directory and the configured server. The
    // first call creates it and starts it (see init()); it is never released.
    static ZWHttpSingleton* getInstance();

    // The catalogue server the process-wide client asks, for example "http://127.0.0.1:8080"
    // (a bare host means http). Takes effect for a client created afterwards; empty: none.
    static void setCatalogueServer(const std::string& address);
    [[nodiscard]] static std::string getCatalogueServer();

    // A client of its own over `writablePath` (ending in '/'), started like the process-wide one.
    static engine::RefPtr<ZWHttpSingleton> create(const std::string& writablePath, const std::string& server);

    [[nodiscard]] std::vector<std::string> getIconsArray() const { return icons; }
    [[nodiscard]] std::string getImageIconFullPath(const std::string& name) const;
    [[nodiscard]] bool isFileExist(const char* name) const;
    [[nodiscard]] static bool isDirectoryExist(const char* path);
    [[nodiscard]] static bool isNetworkOK();

    // Sends the catalogue request unless one is under way.
    void downloadTheIcons();
    // Starts the next icon download, or ends the chain.
    void downloadTheIconsImage();
    void getTheFilesList();

    void httpRequestCompleted(const engine::HttpResponse& response);
    void httpRequestImageCompleted(const engine::HttpResponse& response);

    // Whether the cached icon may be shown. Checked on first use; an icon that is too large or
    // does not decode is removed from the cache and from the offered icons.
    [[nodiscard]] bool acceptIcon(const std::string& name);

    [[nodiscard]] bool isBusy() const { return busy; }
    [[nodiscard]] const std::string& getCatalogueUrl() const { return catalogueUrl; }
    // The board's rotating position in the icon list; it outlives the board.
    [[nodiscard]] int getNextIconIndex() const { return nextIconIndex; }
    void setNextIconIndex(int index) { nextIconIndex = index; }

  protected:
    ~ZWHttpSingleton() override = default;

  private:
    ZWHttpSingleton(const std::string& writableDirectory, const std::string& server);
    void init();
    // Whether the icon is already offered or waiting to be fetched in this run.
    // Queues or offers one icon of a catalogue reply; false when it is skipped.
    bool takeIcon(const std::string& url);
    [[nodiscard]] bool isKnown(const std::string& name, const std::string& url) const;

    std::string writablePath;                // ends in '/'
    std::string cacheDir;                    // writablePath + "imageCache/"
    std::string catalogueUrl;                // empty: no server configured
    std::vector<std::string> cachedFiles;    // cache entries the catalogue has not claimed (yet)
    std::vector<std::string> downloadQueue;  // icon URLs still to fetch, in catalogue order
    std::vector<std::string> icons;          // file names ready to show, in the order they became ready
    std::vector<std::string> checkedIcons;   // names whose cached file passed the image check
    std::vector<std::string> refusedIcons;   // names refused in this run; never offered or fetched again
    bool busy = false;                       // a catalogue request or an icon chain is under way
    int nextIconIndex = 0;
};
