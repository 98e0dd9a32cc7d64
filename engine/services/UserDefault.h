#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

// The stored settings: a small key-value store kept in the property list "UserDefault.xml" in
// the writable directory. Changes stay in memory until flush(). Safe to call from any thread.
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
    // Returns false (and logs) when the file cannot be written; the values stay in memory.
    bool flush();
    // Drops unflushed changes and reads the file again. A corrupt file reads as empty (logged).
    void reload();
    [[nodiscard]] std::string filePath();

  private:
    UserDefault() = default;
    // Loads the file of the current writable directory unless it is the one already loaded.
    void syncWithWritablePath();
    void loadFrom(const std::string& path);
    [[nodiscard]] const std::string* find(const std::string& key);

    std::mutex m_mutex;
    std::string m_loadedPath;  // the file the values came from; empty before the first load
    std::map<std::string, std::string> m_values;  // stored text: decimal integers, "true"/"false"
};

}  // namespace engine
