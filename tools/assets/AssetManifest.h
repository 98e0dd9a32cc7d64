#pragma once

#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the game names in its asset tree: per screen, the image files, sprite sheets with their
// frames, layout and data property lists with their keys and invariants, particle effects and
// sounds. Paths are relative to the asset root. The generator writes exactly this and the checker
// holds a tree against it; the screens take their names from here.
namespace winter::assets {

// ---- Art directions (how the generator draws an entry; the checker ignores them) ----

enum class Paint {
    Emoji,     // `subject` is one or two emoji (UTF-8), drawn on a transparent picture
    Label,     // `subject` is a word or short text on a board
    Letter,    // `subject` is one letter glyph; `style` picks grey slot, coloured or small
    Backdrop,  // a winter scene; `subject` names the place
    Panel,     // a plain rounded panel; `subject` is an optional caption
    Doll,      // `subject` is an animal's face emoji standing on a body at the picture's bottom;
               // `style` lists the clothes it wears (each in its place) and a mood emoji
};

struct Art {
    int width = 0;
    int height = 0;
    Paint paint = Paint::Emoji;
    std::string_view subject;
    std::string_view style = {};  // free hint: "gray", "color", "small", "night", "room", ...
};

// ---- Sprite sheets ----

enum class TextureKind { Png, PvrCcz };

// ".png" or ".pvr.ccz".
[[nodiscard]] std::string_view textureExtension(TextureKind kind);

struct FrameSpec {
    std::string_view name;  // the frame name, such as "lion.png"
    Art art;
};

// The numbered frames prefix + "%d.png" for first..last, the "%s%d.png" convention.
struct FrameRange {
    std::string_view prefix;
    int first = 1;
    int last = 1;
    Art art;  // every frame is drawn from this, moved a little per frame so that motion shows
};

// One frame per entry: `pattern` with "%s" replaced by the entry, such as "letter%s.png".
struct FramePattern {
    std::string_view pattern;
    std::span<const std::string_view> entries;
    Art art;  // `subject` empty: the entry itself is drawn
};

struct SheetSpec {
    std::string_view base;  // path without extension
    TextureKind texture = TextureKind::Png;
    std::span<const FrameSpec> frames = {};
    std::span<const FrameRange> ranges = {};
    std::span<const FramePattern> patterns = {};

    [[nodiscard]] std::string plistPath() const;    // base + ".plist"
    [[nodiscard]] std::string texturePath() const;  // base + ".png" or ".pvr.ccz"
};

// "%s%d.png" with the prefix and the number.
[[nodiscard]] std::string numberedFrame(std::string_view prefix, int number);
// Every frame name of the sheet: single frames, then ranges, then patterns, in table order.
[[nodiscard]] std::vector<std::string> frameNames(const SheetSpec& sheet);

// ---- Whole image files ----

struct ImageSpec {
    std::string_view path;  // ".png" or ".jpg"
    Art art;
};

// ---- Layout and data property lists ----

enum class ValueType {
    String,
    Integer,    // an <integer>, or a <string> holding a decimal integer (both read the same)
    Number,     // an <integer> or <real>, or a <string> holding a decimal number
    Boolean,    // <true/> or <false/>
    AssetPath,  // a string naming a file of the asset tree
    FrameName,  // a string naming a frame of one of the file's frame sources
    Array,
    Dictionary,
};

[[nodiscard]] std::string_view valueTypeName(ValueType type);

struct KeySpec {
    std::string_view key;
    ValueType type = ValueType::String;
    int min = INT_MIN;  // inclusive range of an Integer
    int max = INT_MAX;
};

// An array of dictionaries inside a data file.
struct TableSpec {
    std::string_view key;  // key of the root dictionary that holds it; empty when it is the root
    std::span<const KeySpec> entryKeys;
    std::size_t minCount = 0;
    std::size_t maxCount = SIZE_MAX;
    std::string_view tagKey = {};            // the entries' tag key, when tags matter
    std::span<const int> requiredTags = {};  // each present exactly once among the read entries
    int firstTag = -1;                       // >= 0: entry k must carry firstTag + k
    std::size_t readCount = SIZE_MAX;        // entries the screen reads; required tags must lie there
};

// Invariants beyond keys, types, counts and tags.
enum class DataRule {
    None,
    FlashCardWords,  // entry i of "info" spells unit word i in its rows; counts and row rules hold
    QuizLayouts,     // "giftsPosition": 3 layouts of >= 3, >= 4 and >= 4 board positions
};

enum class RootKind { Dictionary, Array };

struct DataFileSpec {
    std::string_view path;
    RootKind root = RootKind::Dictionary;
    std::span<const KeySpec> rootKeys = {};  // typed keys of a dictionary root
    std::span<const TableSpec> tables = {};
    std::span<const std::string_view> frameSources = {};  // sheet bases FrameName values may use
    DataRule rule = DataRule::None;
};

// ---- Particle effects ----

struct ParticleSpec {
    std::string_view path;
    std::string_view style;  // "snowfall", "sparkle", "burst"
};

// The keys every particle property list carries, with their types (the engine's particle format).
[[nodiscard]] std::span<const KeySpec> particleKeys();
// The particle image every effect names in "textureFileName".
[[nodiscard]] std::string_view particleTexture();

// ---- Sounds ----

enum class SoundKind {
    Speech,         // English speech of `text`
    ChineseSpeech,  // Mandarin speech of `text`
    Voice,          // English speech of `text` in the follow-read voice format (kVoiceFormat WAV)
    Effect,         // a synthesised effect; `text` names it ("click", "crack", ...)
    Music,          // a synthesised background loop
};

enum class Speaker { Narrator, Lion, Dog, Rabbit, Mouse, Skier, Snowman };

struct SoundSpec {
    std::string_view path;  // ".mp3" or ".wav"
    SoundKind kind = SoundKind::Effect;
    std::string_view text;
    Speaker speaker = Speaker::Narrator;
};

struct WavFormat {
    int sampleRate;
    int channels;
    int bitsPerSample;
};

// The follow-read voices go through the voice changer, which keeps the input's format.
inline constexpr WavFormat kVoiceFormat{22050, 1, 16};

// ---- Screens ----

struct ScreenSpec {
    std::string_view name;  // the layer class
    std::span<const std::string_view> images = {};
    std::span<const std::string_view> sheets = {};  // sheet bases
    std::span<const std::string_view> dataFiles = {};
    std::span<const std::string_view> particles = {};
    std::span<const std::string_view> sounds = {};
};

[[nodiscard]] std::span<const ScreenSpec> screens();
[[nodiscard]] std::span<const SheetSpec> sheets();
[[nodiscard]] std::span<const ImageSpec> images();
[[nodiscard]] std::span<const DataFileSpec> dataFiles();
[[nodiscard]] std::span<const ParticleSpec> particles();
[[nodiscard]] std::span<const SoundSpec> sounds();

// The fourteen unit words in flash-card order, "snow" to "air-conditioning".
[[nodiscard]] std::span<const std::string_view> unitWords();

// Lookups by path or base; null when the manifest has no such entry.
[[nodiscard]] const ScreenSpec* findScreen(std::string_view name);
[[nodiscard]] const SheetSpec* findSheet(std::string_view base);
[[nodiscard]] const ImageSpec* findImage(std::string_view path);
[[nodiscard]] const DataFileSpec* findDataFile(std::string_view path);
[[nodiscard]] const ParticleSpec* findParticle(std::string_view path);
[[nodiscard]] const SoundSpec* findSound(std::string_view path);

}  // namespace winter::assets
