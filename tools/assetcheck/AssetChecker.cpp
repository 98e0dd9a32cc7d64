/*
 * Walks the manifest's images, sheets, data files, particles and sounds in turn, loads each from
 * under the root and appends a Problem for what breaks a rule. A file that can't be loaded or
 * parsed is reported once and its deeper checks are skipped; otherwise checking mostly goes on, so
 * one run can list many problems. Property-list values go through checkValue, which holds one
 * value against one KeySpec. The table and layout checks come after the root keys and stay silent
 * where those are expected to have reported a missing or mistyped value.
 */
#include "tools/assetcheck/AssetChecker.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/BigEndian.h"
#include "engine/services/TextureContainer.h"
#include "tools/assetcheck/TypedPlist.h"
#include "tools/assets/AssetManifest.h"

namespace winter::assetcheck {
namespace {

using assets::KeySpec;
using assets::ValueType;
using Kind = PlistNode::Kind;

struct Size {
    int width = 0;
    int height = 0;
};

// A key as the problem lines show it. Built by appending: GCC 12 misreads `"\"" + std::string(...)`
// (an insert at the front) as an overlapping copy and would stop an optimised build.
std::string quoted(std::string_view key) {
    std::string text;
    text.reserve(key.size() + 2);
    text += '"';
    text += key;
    text += '"';
    return text;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    // Inserting an empty file sets failbit on the string stream, but str() still returns an empty
    // string. An empty file therefore stays distinct from one that can't be opened, and load words
    // the two differently.
    bytes << in.rdbuf();
    return bytes.str();
}

// Starts at the last byte and shifts down to the first: 44 AC 00 00 (hex) becomes 0xAC44, which is
// 44100. The caller must make sure that at + bytes lies within the view, as the indexing is
// unchecked, and at most four bytes fit the result.
std::uint32_t littleEndian(std::string_view b, std::size_t at, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = bytes; i-- > 0;) {
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

// Accepts the text only when all of it is one decimal integer. "-12" passes; "12px", " 12", "+12"
// and the empty string give nullopt, and so does a value too large for long long.
std::optional<long long> integerOf(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Same whole-text rule as integerOf, but for floating point: "1.5" and "-2e3" pass, "1.5f" does
// not.
bool isNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The pixel size of a PNG (IHDR) or a texture container; the reason when it is neither.
std::optional<Size> pictureSize(std::string_view bytes, std::string& why) {
    constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature (8), the chunk length (4), the type "IHDR" (4), the width (4)
    // and the height (4). The size test must come first, because it keeps the reads at 16 and 20
    // inside the file. Nothing after the header is looked at, so damaged pixel data goes unnoticed
    // here.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == kPng && bytes.substr(12, 4) == "IHDR") {
        return Size{static_cast<int>(engine::bigEndian32(bytes, 16)),
                    static_cast<int>(engine::bigEndian32(bytes, 20))};
    }
    // A container gives its size through decode, so one that has the magic but fails to decode is
    // reported with the decoder's own reason instead of as a bad PNG.
    if (engine::TextureContainer::hasMagic(bytes)) {
        const auto decoded = engine::TextureContainer::decode(bytes);
        if (decoded.value) {
            return Size{static_cast<int>(decoded.value->width), static_cast<int>(decoded.value->height)};
        }
        why = "texture container rejected: " + decoded.error;
        return std::nullopt;
    }
    why = "not a PNG picture";
    return std::nullopt;
}

// Keeps the root and the problems found so far. The check methods return nothing and speak through
// report, so a new check needs only a loop in run and calls to report.
class TreeChecker final {
  public:
    explicit TreeChecker(std::filesystem::path root) : m_root(std::move(root)) {}

    std::vector<Problem> run() {
        // The order of these loops, and of the manifest lists within them, is the order of the
        // problem lines.
        for (const assets::ImageSpec& image : assets::images()) {
            checkImage(image.path);
        }
        for (const assets::SheetSpec& sheet : assets::sheets()) {
            checkSheet(sheet);
        }
        for (const assets::DataFileSpec& data : assets::dataFiles()) {
            checkDataFile(data);
        }
        for (const assets::ParticleSpec& particle : assets::particles()) {
            checkParticle(particle);
        }
        for (const assets::SoundSpec& sound : assets::sounds()) {
            checkSound(sound);
        }
        // A member isn't moved by a plain return, so std::move saves copying the list. It also
        // leaves m_problems in an unspecified state, which makes a checker good for one run.
        return std::move(m_problems);
    }

  private:
    void report(std::string_view path, std::string message) {
        m_problems.push_back({std::string(path), std::move(message)});
    }

    // Returns at least one byte or nothing. When it returns nothing the reason is already
    // reported, so callers just return without adding a line of their own.
    std::optional<std::string> load(std::string_view path) {
        std::optional<std::string> bytes = readFile(m_root / path);
        if (!bytes) {
            report(path, "missing");
        } else if (bytes->empty()) {
            report(path, "empty file");
            bytes.reset();
        }
        return bytes;
    }

    // Keeps the contract of load: an empty result means that the problem, either the file or its
    // parse, has been reported.
    std::optional<PlistNode> loadPlist(std::string_view path) {
        const std::optional<std::string> text = load(path);
        if (!text) {
            return std::nullopt;
        }
        PlistParse parsed = parsePlist(*text);
        if (!parsed.root) {
            report(path, "not a property list: " + parsed.error);
        }
        // The root is a member of a local, which a plain return would copy along with its whole
        // tree.
        return std::move(parsed.root);
    }

    void checkImage(std::string_view path) {
        const std::optional<std::string> bytes = load(path);
        if (!bytes) {
            return;
        }
        // The extension decides the test. A .jpg needs only its two opening marker bytes, FF D8,
        // while any other name must hold a PNG or a texture container. The casts matter where char
        // is signed, since 0xFF would then compare as -1.
        if (path.ends_with(".jpg")) {
            if (bytes->size() < 4 || static_cast<unsigned char>((*bytes)[0]) != 0xFF ||
                static_cast<unsigned char>((*bytes)[1]) != 0xD8) {
                report(path, "not a JPEG picture");
            }
            return;
        }
        std::string why;
        if (!pictureSize(*bytes, why)) {
            report(path, why);
        }
    }

    void checkSheet(const assets::SheetSpec& sheet) {
        const std::string plistPath = sheet.plistPath();
        const std::string texturePath = sheet.texturePath();
        // Stays empty when the texture is missing or unreadable. The property list is still
        // checked in that case, only without the test of frames against the texture's edges.
        std::optional<Size> textureSize;
        if (const std::optional<std::string> bytes = load(texturePath)) {
            std::string why;
            textureSize = pictureSize(*bytes, why);
            if (!textureSize) {
                report(texturePath, why);
            }
        }
        const std::optional<PlistNode> root = loadPlist(plistPath);
        if (!root) {
            return;
        }
        const PlistNode* frames = root->find("frames");
        if (!frames || frames->kind != Kind::Dictionary) {
            report(plistPath, "no \"frames\" dictionary");
            return;
        }
        const PlistNode* metadata = root->find("metadata");
        const PlistNode* texture = metadata ? metadata->find("texture") : nullptr;
        // Only the file name is compared, without its directory: a texture at ui/menu.png has to
        // be named "menu.png" in the metadata.
        const std::string expectedTexture = std::filesystem::path(texturePath).filename().string();
        if (!texture || texture->kind != Kind::String) {
            report(plistPath, "no \"metadata\" -> \"texture\" string");
        } else if (texture->text != expectedTexture) {
            report(plistPath,
                   "metadata names texture \"" + texture->text + "\", expected \"" + expectedTexture + "\"");
        }
        // Goes by the manifest's names, so frames that only the property list holds are not
        // reported.
        for (const std::string& name : assets::frameNames(sheet)) {
            const PlistNode* frame = frames->find(name);
            if (!frame) {
                report(plistPath, "frame \"" + name + "\" missing");
                continue;
            }
            checkFrameRect(plistPath, name, *frame, textureSize);
        }
    }

    void checkFrameRect(std::string_view plistPath, const std::string& name, const PlistNode& frame,
                        const std::optional<Size>& textureSize) {
        long long rect[4] = {};
        const char* keys[4] = {"x", "y", "w", "h"};
        for (int i = 0; i < 4; ++i) {
            const PlistNode* value = frame.find(keys[i]);
            // The number may sit in an integer or a string element, as both carry it as text. A
            // real is refused even when its value is whole.
            const std::optional<long long> number =
                value && (value->kind == Kind::Integer || value->kind == Kind::String)
                    ? integerOf(value->text)
                    : std::nullopt;
            // Stops at the first bad key, because the tests below need all four numbers. A frame
            // with several bad keys gives one line.
            if (!number) {
                report(plistPath, "frame \"" + name + "\": \"" + keys[i] + "\" is not an integer");
                return;
            }
            rect[i] = *number;
        }
        // Width and height must be at least 1, while x and y may be 0. The far edge may touch the
        // texture's edge: in a texture 128 wide, x 100 with w 28 ends at 128 and passes, and w 29
        // ends at 129 and is reported.
        if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0) {
            report(plistPath, "frame \"" + name + "\": empty or negative rectangle");
        } else if (textureSize &&
                   (rect[0] + rect[2] > textureSize->width || rect[1] + rect[3] > textureSize->height)) {
            report(plistPath, "frame \"" + name + "\": rectangle lies outside the " +
                                  std::to_string(textureSize->width) + " x " +
                                  std::to_string(textureSize->height) + " texture");
        }
        // The key is optional; only a value of another kind is a problem.
        if (const PlistNode* rotated = frame.find("rotated"); rotated && rotated->kind != Kind::Boolean) {
            report(plistPath, "frame \"" + name + "\": \"rotated\" is not a boolean");
        }
    }

    // The frames a data file's FrameName values may use: those of its sheets in the manifest.
    static std::set<std::string> framesOf(const assets::DataFileSpec& data) {
        // Names that two sheets share are held once, which is enough because checkValue asks only
        // whether some sheet has the frame.
        std::set<std::string> names;
        for (const std::string_view base : data.frameSources) {
            if (const assets::SheetSpec* sheet = assets::findSheet(base)) {
                const std::vector<std::string> list = assets::frameNames(*sheet);
                names.insert(list.begin(), list.end());
            }
        }
        return names;
    }

    // Checks one value against what its key allows; `where` names it in the report.
    void checkValue(std::string_view path, const std::string& where, const PlistNode* value,
                    const KeySpec& rule, const std::set<std::string>& frames) {
        const auto wrong = [&](std::string what) { report(path, where + ": " + what); };
        // Callers pass the result of find straight in, so a key that isn't there is reported here.
        // This makes every KeySpec handed to this method a required key.
        if (!value) {
            wrong("missing");
            return;
        }
        const bool leaf =
            value->kind == Kind::String || value->kind == Kind::Integer || value->kind == Kind::Real;
        // Each case returns and there is no default, so a compiler that warns of unhandled
        // enumerators can point out a ValueType added without a check.
        switch (rule.type) {
            case ValueType::String:
                if (value->kind != Kind::String)
                    wrong("expected a string, found " + std::string(kindName(value->kind)));
                return;
            // Digits in a string element count as an integer too. The String rule above is
            // stricter and does not take an integer element.
            case ValueType::Integer: {
                const std::optional<long long> number =
                    value->kind == Kind::Integer || value->kind == Kind::String ? integerOf(value->text)
                                                                                : std::nullopt;
                if (!number) {
                    wrong("expected an integer, found " + std::string(kindName(value->kind)) + " \"" +
                          value->text + "\"");
                } else if (*number < rule.min || *number > rule.max) {
                    wrong(std::to_string(*number) + " is outside " + std::to_string(rule.min) + " to " +
                          std::to_string(rule.max));
                }
                return;
            }
            case ValueType::Number:
                if (!leaf || !isNumber(value->text))
                    wrong("expected a number, found " + std::string(kindName(value->kind)));
                return;
            case ValueType::Boolean:
                if (value->kind != Kind::Boolean)
                    wrong("expected a boolean, found " + std::string(kindName(value->kind)));
                return;
            // Needs the frame set of the data file. checkParticle and checkQuizLayouts pass an
            // empty set, so a FrameName rule among their keys would fail for every value.
            case ValueType::FrameName:
                if (value->kind != Kind::String) {
                    wrong("expected a frame name, found " + std::string(kindName(value->kind)));
                } else if (!frames.contains(value->text)) {
                    wrong("frame \"" + value->text + "\" is in none of the screen's sheets");
                }
                return;
            // The value is taken relative to the asset root. An empty string leads to the root
            // directory itself, which is no regular file, and so it is reported.
            case ValueType::AssetPath:
                if (value->kind != Kind::String) {
                    wrong("expected a file name, found " + std::string(kindName(value->kind)));
                } else if (!std::filesystem::is_regular_file(m_root / value->text)) {
                    wrong("names \"" + value->text + "\", which is not in the tree");
                }
                return;
            // Only the kind of the container is tested here; what it holds is left to checkTable
            // and the special rules.
            case ValueType::Array:
                if (value->kind != Kind::Array)
                    wrong("expected an array, found " + std::string(kindName(value->kind)));
                return;
            case ValueType::Dictionary:
                if (value->kind != Kind::Dictionary)
                    wrong("expected a dictionary, found " + std::string(kindName(value->kind)));
                return;
        }
    }

    void checkTable(const assets::DataFileSpec& data, const PlistNode& root, const assets::TableSpec& table,
                    const std::set<std::string>& frames) {
        // An empty table key means that the root is itself the array.
        const std::string name = table.key.empty() ? std::string("root") : quoted(table.key);
        const PlistNode* array = table.key.empty() ? &root : root.find(table.key);
        if (!array || array->kind != Kind::Array) {
            return;  // reported with the root keys
        }
        const std::size_t count = array->items.size();
        if (count < table.minCount || count > table.maxCount) {
            report(data.path,
                   name + " holds " + std::to_string(count) + " entries, expected " +
                       (table.minCount == table.maxCount ? std::to_string(table.minCount)
                                                         : "at least " + std::to_string(table.minCount)));
        }
        // How often each tag occurs among the entries that count as read, for the required tags
        // below.
        std::map<long long, int> tagCounts;
        for (std::size_t i = 0; i < count; ++i) {
            const PlistNode& entry = array->items[i];
            const std::string where = name + " entry " + std::to_string(i);
            if (entry.kind != Kind::Dictionary) {
                report(data.path, where + ": expected a dictionary");
                // The index still moves on, so a skipped entry keeps its place in the tag order of
                // those after it.
                continue;
            }
            for (const KeySpec& key : table.entryKeys) {
                checkValue(data.path, where + " \"" + std::string(key.key) + "\"", entry.find(key.key), key,
                           frames);
            }
            // Tables that name no tag key fall back to "tag". A missing or non-integer tag gives
            // nullopt and takes part in neither the count nor the order test.
            const PlistNode* tag = table.tagKey.empty() ? entry.find("tag") : entry.find(table.tagKey);
            const std::optional<long long> tagValue = tag ? integerOf(tag->text) : std::nullopt;
            // Entries from readCount on can't satisfy a required tag, though their keys and tag
            // order are checked like the others.
            if (tagValue && i < table.readCount) {
                ++tagCounts[*tagValue];
            }
            // A negative firstTag turns the order test off. Otherwise tags must rise by one with
            // the index: with firstTag 10, entry 0 needs tag 10 and entry 3 needs tag 13.
            if (table.firstTag >= 0 && tagValue && *tagValue != table.firstTag + static_cast<long long>(i)) {
                report(data.path, where + ": tag " + std::to_string(*tagValue) + ", expected " +
                                      std::to_string(table.firstTag + static_cast<long long>(i)) +
                                      " (tag order)");
            }
        }
        // Exactly one is wanted: 0 means the tag is missing and 2 that it is duplicated, and both
        // are reported. Tags outside this list may repeat. A readCount of SIZE_MAX stands for no
        // limit, so the message then leaves out the words on entries read.
        for (const int required : table.requiredTags) {
            const auto found = tagCounts.find(required);
            const int seen = found == tagCounts.end() ? 0 : found->second;
            if (seen != 1) {
                report(data.path, name + ": tag " + std::to_string(required) + " appears " +
                                      std::to_string(seen) + " times" +
                                      (table.readCount != SIZE_MAX ? " among the entries read" : "") +
                                      ", expected once");
            }
        }
    }

    // Pairs entry i of "info" with word i of assets::unitWords(), so the order of the two lists
    // must agree.
    void checkFlashCardWords(const assets::DataFileSpec& data, const PlistNode& root) {
        const PlistNode* info = root.find("info");
        if (!info || info->kind != Kind::Array) {
            return;
        }
        const auto words = assets::unitWords();
        // Stops at the shorter list; a difference in length is not reported here.
        for (std::size_t i = 0; i < info->items.size() && i < words.size(); ++i) {
            const PlistNode& entry = info->items[i];
            const std::string where = "\"info\" entry " + std::to_string(i);
            // Gives the text of each item whatever its kind, and nullopt when the row isn't an
            // array. An empty array is a valid row and stays distinct from a missing one.
            const auto rowOf = [&](const char* key) -> std::optional<std::vector<std::string>> {
                const PlistNode* row = entry.find(key);
                if (!row || row->kind != Kind::Array) {
                    return std::nullopt;
                }
                std::vector<std::string> items;
                for (const PlistNode& item : row->items) {
                    items.push_back(item.text);
                }
                return items;
            };
            const auto number = [&](const char* key) {
                const PlistNode* value = entry.find(key);
                return value ? integerOf(value->text) : std::nullopt;
            };
            const auto row1 = rowOf("wordStr");
            const auto row2 = rowOf("wordStr2");
            const auto lineNum = number("lineNum");
            const auto count1 = number("wCount");
            const auto count2 = number("wCount2");
            if (!row1 || !row2 || !lineNum || !count1 || !count2) {
                continue;  // types already reported
            }
            if (*count1 != static_cast<long long>(row1->size()) ||
                *count2 != static_cast<long long>(row2->size())) {
                report(data.path, where + ": \"wCount\"/\"wCount2\" do not match the rows' lengths");
            }
            // Reported when the two sides differ. A "lineNum" of 1 calls for an empty second row,
            // and any other number for a second row with entries: 1 with three entries in
            // "wordStr2" fails, 2 with three passes.
            if ((*lineNum == 1) != row2->empty()) {
                report(data.path,
                       where + ": \"lineNum\" " + std::to_string(*lineNum) + " does not match its rows");
            }
            // The limit covers both rows together: 10 and 8 entries pass, 10 and 9 do not.
            if (row1->size() + row2->size() > 18) {
                report(data.path, where + ": more than 18 entries");
            }
            // Builds the word from both rows in turn: a capital adds its lower-case letter, "0"
            // adds a hyphen and "1" adds nothing. Rows I, C, E and 0, B, 1 give "ice-b". Nothing
            // is put between the rows, so a hyphen at the break has to be an entry.
            std::string spelled;
            // Pointers keep the initializer list from copying the two vectors.
            for (const auto* row : {&*row1, &*row2}) {
                for (const std::string& item : *row) {
                    if (item.size() == 1 && item[0] >= 'A' && item[0] <= 'Z') {
                        spelled += static_cast<char>(item[0] - 'A' + 'a');
                    } else if (item == "0") {
                        spelled += '-';
                    } else if (item != "1") {
                        report(data.path,
                               where + ": entry \"" + item + "\" is not a capital letter, \"0\" or \"1\"");
                    }
                }
            }
            // An entry refused above adds no character, so one bad entry can give a second line
            // here.
            if (spelled != words[i]) {
                report(data.path, where + ": rows spell \"" + spelled + "\", expected \"" +
                                      std::string(words[i]) + "\"");
            }
        }
    }

    // Layouts are arrays of arrays of dictionaries, one level deeper than checkTable handles,
    // hence a rule of their own.
    void checkQuizLayouts(const assets::DataFileSpec& data, const PlistNode& root) {
        // The last two numbers are the lowest and highest value allowed, both included: a "rope_x"
        // of -200 passes and -201 is reported.
        static constexpr KeySpec kPositionKeys[] = {{"rope_x", ValueType::Integer, -200, 1180},
                                                    {"rope_y", ValueType::Integer, 0, 900},
                                                    {"img_x", ValueType::Integer, -200, 1180},
                                                    {"img_y", ValueType::Integer, 0, 768}};
        // Indexed by layout: the first needs three boards, the other two need four. Its length
        // must match the layout count of 3 used below.
        static constexpr std::size_t kMinBoards[] = {3, 4, 4};
        const PlistNode* layouts = root.find("giftsPosition");
        if (!layouts || layouts->kind != Kind::Array) {
            return;
        }
        if (layouts->items.size() != 3) {
            report(data.path, "\"giftsPosition\" holds " + std::to_string(layouts->items.size()) +
                                  " layouts, expected 3");
        }
        // The bound of 3 keeps kMinBoards[l] in range when the file holds more layouts, which the
        // count test above has already reported.
        for (std::size_t l = 0; l < layouts->items.size() && l < 3; ++l) {
            const PlistNode& layout = layouts->items[l];
            const std::string where = "\"giftsPosition\" layout " + std::to_string(l);
            if (layout.kind != Kind::Array || layout.items.size() < kMinBoards[l]) {
                report(data.path, where + ": expected an array of at least " + std::to_string(kMinBoards[l]) +
                                      " board positions");
                continue;
            }
            // Goes over every board in the file, including those beyond the minimum.
            for (std::size_t b = 0; b < layout.items.size(); ++b) {
                for (const KeySpec& key : kPositionKeys) {
                    checkValue(data.path,
                               where + " board " + std::to_string(b) + " \"" + std::string(key.key) + "\"",
                               layout.items[b].find(key.key), key, {});
                }
            }
        }
    }

    void checkDataFile(const assets::DataFileSpec& data) {
        const std::optional<PlistNode> root = loadPlist(data.path);
        if (!root) {
            return;
        }
        const Kind expected = data.root == assets::RootKind::Array ? Kind::Array : Kind::Dictionary;
        if (root->kind != expected) {
            report(data.path, "root is " + std::string(kindName(root->kind)) + ", expected " +
                                  std::string(kindName(expected)));
            // The key and table checks below assume the expected root kind, so a wrong one ends
            // the file with a single line.
            return;
        }
        const std::set<std::string> frames = framesOf(data);
        // checkTable returns silently when its array is missing or of another kind. A keyed table
        // must therefore also appear among rootKeys, or its absence goes unreported.
        for (const KeySpec& key : data.rootKeys) {
            checkValue(data.path, quoted(key.key), root->find(key.key), key, frames);
        }
        for (const assets::TableSpec& table : data.tables) {
            checkTable(data, *root, table, frames);
        }
        // Comes last because these rules skip whatever has the wrong type and leave its report to
        // the general checks above.
        if (data.rule == assets::DataRule::FlashCardWords) {
            checkFlashCardWords(data, *root);
        } else if (data.rule == assets::DataRule::QuizLayouts) {
            checkQuizLayouts(data, *root);
        }
    }

    void checkParticle(const assets::ParticleSpec& particle) {
        const std::optional<PlistNode> root = loadPlist(particle.path);
        if (!root) {
            return;
        }
        if (root->kind != Kind::Dictionary) {
            report(particle.path, "root is not a dictionary");
            return;
        }
        // Every particle file is held against the same key list. No frame names are passed, as a
        // particle has no sheets to draw them from.
        for (const KeySpec& key : assets::particleKeys()) {
            checkValue(particle.path, quoted(key.key), root->find(key.key), key, {});
        }
    }

    void checkWav(const assets::SoundSpec& sound, std::string_view bytes) {
        // The opening is "RIFF", a four-byte size and "WAVE", 12 bytes in all. The size field is
        // not checked.
        if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
            report(sound.path, "not a RIFF/WAVE file");
            return;
        }
        std::optional<assets::WavFormat> format;
        // Start of the current chunk's header, which is a four-byte id and a four-byte length; the
        // first follows the opening 12 bytes.
        std::size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const std::string_view id = bytes.substr(at, 4);
            const std::uint32_t length = littleEndian(bytes, at + 4, 4);
            // The chunk's body starts at at + 8. Channels lie 2 bytes into it, the sample rate 4
            // and the bits per sample 14, hence the offsets 10, 12 and 22. The last field ends at
            // byte 16 of the body, so both tests are needed: the stated length and the bytes
            // really there.
            if (id == "fmt " && length >= 16 && at + 8 + 16 <= bytes.size()) {
                format = assets::WavFormat{static_cast<int>(littleEndian(bytes, at + 12, 4)),
                                           static_cast<int>(littleEndian(bytes, at + 10, 2)),
                                           static_cast<int>(littleEndian(bytes, at + 22, 2))};
            } else if (id == "data") {
                if (!format) {
                    report(sound.path, "data chunk before any format chunk");
                } else if (at + 8 + length != bytes.size()) {
                    report(sound.path, "data chunk states " + std::to_string(length) +
                                           " bytes, the file holds " + std::to_string(bytes.size() - at - 8));
                }
                break;
            }
            at += 8 + length;
        }
        if (!format) {
            report(sound.path, "no format chunk");
            return;
        }
        // Only voices have a fixed format; other sounds need just a format chunk. The word "mono"
        // in the message is fixed text and has to agree with the channels of kVoiceFormat.
        if (sound.kind == assets::SoundKind::Voice) {
            const assets::WavFormat want = assets::kVoiceFormat;
            if (format->sampleRate != want.sampleRate || format->channels != want.channels ||
                format->bitsPerSample != want.bitsPerSample) {
                report(sound.path, "voice is " + std::to_string(format->sampleRate) + " Hz, " +
                                       std::to_string(format->channels) + " channel(s), " +
                                       std::to_string(format->bitsPerSample) + " bit; expected " +
                                       std::to_string(want.sampleRate) + " Hz, mono, " +
                                       std::to_string(want.bitsPerSample) + " bit");
            }
        }
    }

    void checkSound(const assets::SoundSpec& sound) {
        const std::optional<std::string> bytes = load(sound.path);
        if (!bytes) {
            return;
        }
        if (sound.path.ends_with(".wav")) {
            checkWav(sound, *bytes);
            return;
        }
        // An MP3 may open with an ID3 tag or directly with a frame, whose first 11 bits are set:
        // FF, then a byte whose top three bits are 1. FF FB passes, as FB & E0 is E0; FF C0 does
        // not. Only these first bytes are looked at.
        const bool id3 = bytes->size() >= 3 && bytes->substr(0, 3) == "ID3";
        const bool frameSync = bytes->size() >= 2 && static_cast<unsigned char>((*bytes)[0]) == 0xFF &&
                               (static_cast<unsigned char>((*bytes)[1]) & 0xE0) == 0xE0;
        if (!id3 && !frameSync) {
            report(sound.path, "not an MP3 stream");
        }
    }

    // Manifest paths and the file names in AssetPath values are resolved against this directory.
    std::filesystem::path m_root;
    std::vector<Problem> m_problems;
};

}  // namespace

// Builds a new checker for each call, so no problems carry over from one tree to the next.
std::vector<Problem> checkAssetTree(const std::filesystem::path& root) {
    return TreeChecker(root).run();
}

}  // namespace winter::assetcheck
