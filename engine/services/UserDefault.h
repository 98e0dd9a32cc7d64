#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/BackgroundFileWriter.h"

namespace engine {

// The stored settings: a small key-value store kept in the property list "UserDefault.xml" in
// the writable directory. Changes stay in memory until flush() or flushInBackground(); reads see
// them at once either way. Safe to call from any thread.
//
// The store follows the writable directory: when FileUtils reports another writable path than
// the one the values were loaded from, the next call loads that directory's file (unflushed
// changes of the old one are dropped). reload() rereads the current file explicitly.
class UserDefault final {
  public:
    static constexpr const char* kFileName = "UserDefault.xml";

    static UserDefault& getInstance();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // The default is returned when the key is missing or its stored text is not of the kind asked.
    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);

    // Saves every value atomically: after a crash the file holds either the previous or the new set.
    // Returns false (and logs) when the file cannot be written; the values stay in memory. Written
    // on the calling thread, after every background flush handed over before.
    bool flush();
    // The same save, written by a thread of its own: returns without waiting for the disk (a save
    // syncs the file and its directory). Saves not yet begun are merged into the newest one.
    void flushInBackground();
    // Blocks until every background flush handed over so far is on disk: where the process may be
    // stopped without warning (the application leaves the screen or ends). False when one of them
    // failed (logged) since the previous call.
    bool finishBackgroundFlushes();
    // Drops unflushed changes and reads the file again, once background flushes have landed. A
    // corrupt file reads as empty (logged).
    void reload();
    [[nodiscard]] std::string filePath();

  private:
    UserDefault() = default;
    // Loads the file of the current writable directory unless it is the one already loaded.
    void syncWithWritablePath();
    void loadFrom(const std::string& path);
    // The file's content for the current values, or nullopt (logged) when they cannot be written.
    [[nodiscard]] std::optional<std::string> render();
    [[nodiscard]] const std::string* find(const std::string& key);

    std::mutex m_mutex;
    std::string m_loadedPath;  // the file the values came from; empty before the first load
    std::map<std::string, std::string> m_values;  // stored text: decimal integers, "true"/"false"
    // Declared last: destroyed first, writing what is still pending while the rest is intact.
    BackgroundFileWriter m_writer;
};

}  // namespace engine
