#include "Classes/ZWCatalogueReply.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ZWCatalogueReply {
namespace {

constexpr std::string_view kCode = "code";
constexpr std::string_view kCodeOk = "0";
constexpr std::string_view kObject = "obj";
constexpr std::string_view kNewReleases = "7:新品上线";
constexpr std::string_view kImagePath = "image_path";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// What a value means for the reply; the first member of a name counts, as in a lookup by name.
enum class Role : std::uint8_t { Root, Code, Object, List, Element, ImagePath, Ignored };

struct Frame {
    bool isObject;
    Role role;
    bool first = true;  // no member or item read yet
};

// One pass over the JSON text (RFC 8259) that checks all of it and keeps only the reply's
// members. Iterative, with its own stack of open containers: a hostile reply nested a million
// deep must not exhaust the call stack.
class ReplyReader {
  public:
    explicit ReplyReader(std::string_view text) : m_text(text) {}

    std::optional<std::vector<std::string>> read() {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // some servers start UTF-8 with one
        if (m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            m_at = kByteOrderMark.size();
        }
        skipSpace();
        if (!beginValue(Role::Root)) {
            return std::nullopt;
        }
        while (!m_frames.empty()) {
            if (!step()) {
                return std::nullopt;
            }
        }
        skipSpace();
        if (m_at != m_text.size() || !m_codeSeen || !m_objectSeen || !m_listSeen) {
            return std::nullopt;
        }
        return std::move(m_urls);
    }

  private:
    // Reads the next member or item of the innermost container, or its end.
    bool step() {
        skipSpace();
        Frame& frame = m_frames.back();
        if (m_at < m_text.size() && m_text[m_at] == (frame.isObject ? '}' : ']')) {
            ++m_at;
            return endContainer();
        }
        if (!frame.first) {
            if (!take(',')) {
                return false;
            }
            skipSpace();
        }
        frame.first = false;
        Role role = Role::Ignored;
        if (frame.isObject) {
            std::string name;
            if (!readString(name)) {
                return false;
            }
            skipSpace();
            if (!take(':')) {
                return false;
            }
            skipSpace();
            role = memberRole(frame.role, name);
        } else if (frame.role == Role::List) {
            role = Role::Element;
        }
        return beginValue(role);
    }

    Role memberRole(Role container, std::string_view name) {
        if (container == Role::Root && name == kCode && !m_codeSeen) {
            m_codeSeen = true;
            return Role::Code;
        }
        if (container == Role::Root && name == kObject && !m_objectSeen) {
            m_objectSeen = true;
            return Role::Object;
        }
        if (container == Role::Object && name == kNewReleases && !m_listSeen) {
            m_listSeen = true;
            return Role::List;
        }
        if (container == Role::Element && name == kImagePath && !m_pathSeen) {
            m_pathSeen = true;
            return Role::ImagePath;
        }
        return Role::Ignored;
    }

    // Reads a scalar whole, or opens a container; false on a syntax error or a value of the
    // wrong type for its role.
    bool beginValue(Role role) {
        if (m_at >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_at];
        const bool wanted =
            role == Role::Ignored ||
            (c == '{' && (role == Role::Root || role == Role::Object || role == Role::Element)) ||
            (c == '[' && role == Role::List) || (c == '"' && (role == Role::Code || role == Role::ImagePath));
        if (!wanted) {
            return false;
        }
        if (c == '{' || c == '[') {
            ++m_at;
            m_frames.push_back(Frame{c == '{', role});
            if (role == Role::Element) {
                m_pathSeen = false;
            }
            return true;
        }
        if (c == '"') {
            std::string text;
            if (!readString(text)) {
                return false;
            }
            if (role == Role::Code) {
                return text == kCodeOk;
            }
            if (role == Role::ImagePath) {
                m_urls.push_back(std::move(text));
            }
            return true;
        }
        return readLiteral("true") || readLiteral("false") || readLiteral("null") || readNumber();
    }

    bool endContainer() {
        const Role role = m_frames.back().role;
        m_frames.pop_back();
        return role != Role::Element || m_pathSeen;
    }

    void skipSpace() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r')) {
            ++m_at;
        }
    }

    bool take(char expected) {
        if (m_at < m_text.size() && m_text[m_at] == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool readLiteral(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    bool digits() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            ++m_at;
        }
        return m_at > start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool readNumber() {
        take('-');
        if (!take('0') && (m_at >= m_text.size() || m_text[m_at] < '1' || m_text[m_at] > '9' || !digits())) {
            return false;
        }
        if (take('.') && !digits()) {
            return false;
        }
        if (take('e') || take('E')) {
            if (!take('+')) {
                take('-');
            }
            return digits();
        }
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    bool readHex4(std::uint32_t& value) {
        if (m_text.size() - m_at < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_text[m_at++]);
            if (digit < 0) {
                return false;
            }
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // A \u escape, with the second half of a surrogate pair when the first calls for one; a lone
    // second half is kept as it is, as the grammar allows.
    bool readEscapedCodePoint(std::uint32_t& codePoint) {
        if (!readHex4(codePoint)) {
            return false;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!take('\\') || !take('u') || !readHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        return true;
    }

    static void appendUtf8(std::string& out, std::uint32_t codePoint) {
        if (codePoint < 0x80) {
            out.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            out.push_back(static_cast<char>(0xC0 | codePoint >> 6));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | codePoint >> 12));
            out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | codePoint >> 18));
            out.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }

    // Bytes other than quotes, backslashes and control characters are taken as they are.
    bool readString(std::string& out) {
        if (!take('"')) {
            return false;
        }
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_at >= m_text.size()) {
                return false;
            }
            switch (const char escape = m_text[m_at++]) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(escape);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    std::uint32_t codePoint = 0;
                    if (!readEscapedCodePoint(codePoint)) {
                        return false;
                    }
                    appendUtf8(out, codePoint);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::vector<Frame> m_frames;  // the open containers, innermost last
    std::vector<std::string> m_urls;
    bool m_codeSeen = false;
    bool m_objectSeen = false;
    bool m_listSeen = false;
    bool m_pathSeen = false;  // in the element being read
};

}  // namespace

std::optional<std::vector<std::string>> iconUrlsOf(std::string_view body) {
    return ReplyReader(body).read();
}

bool isFetchable(std::string_view url) {
    const bool printable = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    return printable && (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"));
}

}  // namespace ZWCatalogueReply
