/*
 * Keeps the settings as text in a map, converts them to integers and booleans on reading, and
 * saves the whole map as one property list. The getters, setters, flushes and filePath() take
 * m_mutex and then compare the current writable path with m_loadedPath, so the first use loads the
 * file and a changed directory replaces the map. Both kinds of flush render the map to text under
 * that lock before handing it to m_writer. Loading waits for m_writer first, so a file is never
 * read while one of its own saves is pending.
 */
#include "engine/services/UserDefault.h"

#include <charconv>
#include <optional>
#include <utility>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/Values.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"

namespace engine {
namespace {

// The whole text must be one decimal int. "-5" gives -5, while "12px" (text left over), "" (no
// digits) and "3000000000" (beyond a 32-bit int) all give nullopt.
std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end) {
        return std::nullopt;
    }
    return value;
}

// "true"/"false" as written by setBoolForKey; "1"/"0" as a hand-written <true/>/<false/> reads.
std::optional<bool> parseBool(const std::string& text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    // Any integer but 0 counts as true: "0" gives false and "7" gives true, while "yes" falls
    // through to nullopt and so to the caller's default.
    if (const std::optional<int> number = parseInteger(text)) {
        return *number != 0;
    }
    return std::nullopt;
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::lock_guard lock(m_mutex);
    const std::string* text = find(key);
    // The text points into m_values, so it is parsed before the lock is released.
    return text ? parseInteger(*text).value_or(defaultValue) : defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    const std::lock_guard lock(m_mutex);
    // Must come before the assignment: on a first use or after a change of directory the load
    // clears m_values, and would take a value stored earlier with it.
    syncWithWritablePath();
    m_values[key] = std::to_string(value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::lock_guard lock(m_mutex);
    const std::string* text = find(key);
    return text ? parseBool(*text).value_or(defaultValue) : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    const std::lock_guard lock(m_mutex);
    syncWithWritablePath();
    m_values[key] = value ? "true" : "false";
}

bool UserDefault::flush() {
    const std::lock_guard lock(m_mutex);
    // Loads the file first if nothing was read yet, so a flush before any other call does not
    // replace the stored settings with an empty set.
    syncWithWritablePath();
    const std::optional<std::string> text = render();
    return text && m_writer.writeNow(m_loadedPath, *text);
}

void UserDefault::flushInBackground() {
    const std::lock_guard lock(m_mutex);
    syncWithWritablePath();
    // The text is a snapshot taken under the lock, so a later set call cannot alter a save already
    // handed over. When rendering fails nothing is posted, and the file keeps its content.
    if (std::optional<std::string> text = render()) {
        m_writer.post(m_loadedPath, std::move(*text));
    }
}

bool UserDefault::finishBackgroundFlushes() {
    // Runs without m_mutex, so other threads can go on reading and setting values during the wait.
    return m_writer.finish();
}

void UserDefault::reload() {
    const std::lock_guard lock(m_mutex);
    // Calls loadFrom directly, because syncWithWritablePath would skip a path that is already
    // loaded.
    loadFrom(FileUtils::getInstance().getWritablePath() + kFileName);
}

std::optional<std::string> UserDefault::render() {
    const AutoreleasePool scratch;  // the temporary tree is freed here, not at the end of the frame
    RefPtr<Dictionary> root(Dictionary::create());
    for (const auto& [key, text] : m_values) {
        // Each value goes in as a string, whatever its kind: 42 is stored as the text "42", which
        // parseInteger turns back into a number after the next load.
        root->setObject(String::create(text), key);
    }
    std::optional<std::string> text = PropertyList::write(*root);
    if (!text) {
        log("UserDefault: cannot write \"%s\": a value cannot be stored", m_loadedPath.c_str());
    }
    return text;
}

std::string UserDefault::filePath() {
    const std::lock_guard lock(m_mutex);
    syncWithWritablePath();
    return m_loadedPath;
}

void UserDefault::syncWithWritablePath() {
    const std::string path = FileUtils::getInstance().getWritablePath() + kFileName;
    // m_loadedPath starts empty and the path ends at least in kFileName, so the first call finds a
    // difference and loads.
    if (path != m_loadedPath) {
        loadFrom(path);
    }
}

void UserDefault::loadFrom(const std::string& path) {
    // Pending saves land first: the file read below is then the last one handed over, and no save
    // of this process is under way while the leftovers of killed ones are removed. The writer
    // never takes m_mutex, so waiting for it under the lock cannot deadlock.
    m_writer.waitUntilWritten();
    // Set before the early returns below, so a missing or unreadable file also counts as loaded
    // and is not tried again on each access.
    m_loadedPath = path;
    m_values.clear();
    FileUtils& files = FileUtils::getInstance();
    // Keeps the trailing slash: "/data/app/UserDefault.xml" gives "/data/app/". Without a slash,
    // rfind returns npos, npos + 1 wraps to 0 and the directory is empty.
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    FileUtils::removeLeftoverTemporaries(directory, kFileName);
    if (!files.isFileExist(path)) {
        return;  // first run: every key has its default
    }
    const std::optional<std::string> data = files.getFileData(path);
    const AutoreleasePool scratch;  // the parsed tree is only read here
    PropertyList::ParseResult parsed =
        data ? PropertyList::parse(*data) : PropertyList::ParseResult{nullptr, "cannot be read"};
    // The cast gives null both for a missing root and for a root of another type, so a failed
    // read, a parse error and a wrong root share the branch below.
    const auto* dict = dynamic_cast<const Dictionary*>(parsed.root.get());
    if (!dict) {
        log("UserDefault: \"%s\" is unreadable (%s); using defaults", path.c_str(),
            parsed.error.empty() ? "not a dictionary" : parsed.error.c_str());
        return;
    }
    for (const std::string& key : dict->allKeys()) {
        // An entry that yields no String is left out, so its key reads as missing and gets the
        // caller's default.
        if (const String* text = dict->valueForKey(key)) {
            m_values[key] = text->getString();
        }
    }
}

// The caller holds m_mutex and uses the pointer only while it does. The sync comes before the
// lookup because a load clears the map and would leave an earlier pointer dangling.
const std::string* UserDefault::find(const std::string& key) {
    syncWithWritablePath();
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

}  // namespace engine
