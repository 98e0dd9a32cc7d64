/*
 * Turns recorded session events into JSON lines. toTraceLine opens an object, writes the time and
 * type shared by all events, then lets std::visit choose the writeFields overload for the event's
 * own fields. toTraceLines sorts a whole batch before converting it, and writeTrace prints that
 * result. decodeAnalytics stands apart from the writing: it reads an analytics record out of a
 * host request. Nothing here keeps state between calls, and recorded text goes through validUtf8
 * before it reaches the JSON writer.
 */
#include "engine/backend/headless/Trace.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

constexpr const char* kAnalyticsMethod = "sendMSG_UmengAnalytics";
constexpr const char* kAnalyticsSignature = "(Ljava/lang/String;I)V";

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Merges several lambdas into one visitor by inheriting their call operators. In eventType this
// makes the compiler the guard: a new TraceEvent alternative without its own lambda does not
// build.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers, so
    // every byte is read as unsigned.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // These bounds apply to the second byte only, where the lead byte can narrow them; later bytes
    // use the full 0x80 to 0xBF. For example E0 80 80 fails because 0x80 is below the 0xA0 that
    // lead E0 demands.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could only start
        // overlong forms, and by F5 to FF.
        return 0;
    }
    // The length test has to come first: it stops a sequence cut off by the end of the text before
    // byte(at + 1) is read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Log lines can carry text from outside (a server's reply, a file name): every byte that is not
// part of well-formed UTF-8 becomes U+FFFD, so each trace line stays valid JSON.
std::string validUtf8(std::string_view text) {
    std::string out;
    // Only a starting size: a replaced byte grows from one byte to three.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte, not by the length the lead promised, so valid text right after
            // a broken sequence survives. E2 82 41 gives U+FFFD for E2, U+FFFD for 82, and then
            // the letter A.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

void writeString(JsonWriter& json, const std::string& text) {
    const std::string valid = validUtf8(text);
    // The length is passed explicitly, so a zero byte inside the text does not end the string
    // early.
    json.String(valid.c_str(), static_cast<rapidjson::SizeType>(valid.size()));
}

void writeKey(JsonWriter& json, const char* key) {
    json.Key(key);
}

void writeJavaValue(JsonWriter& json, const JavaValue& value) {
    std::visit(Overloaded{
                   [&](std::monostate) { json.Null(); },
                   [&](jint number) { json.Int(number); },
                   [&](bool flag) { json.Bool(flag); },
                   [&](const std::string& text) { writeString(json, text); },
               },
               value);
}

// Each writeFields overload adds to the object toTraceLine has already opened and must leave it
// open, with a value after every key. The order of the calls is the order of the fields in the
// line.
void writeFields(JsonWriter& json, const HostEvent& e) {
    writeKey(json, "class");
    writeString(json, e.className);
    writeKey(json, "method");
    writeString(json, e.method);
    writeKey(json, "signature");
    writeString(json, e.signature);
    writeKey(json, "args");
    json.StartArray();
    for (const JavaValue& arg : e.args) {
        writeJavaValue(json, arg);
    }
    json.EndArray();
}

void writeFields(JsonWriter& json, const AnalyticsEvent& e) {
    writeKey(json, "name");
    writeString(json, e.name);
    writeKey(json, "kind");
    json.Int(e.kind);
}

void writeFields(JsonWriter& json, const AudioEvent& e) {
    writeKey(json, "op");
    writeString(json, e.op);
    writeKey(json, "file");
    writeString(json, e.file);
    writeKey(json, "loop");
    json.Bool(e.loop);
    // Tests whether a volume is present, not its value, so a volume of 0 is still written.
    if (e.volume) {
        writeKey(json, "volume");
        json.Double(static_cast<double>(*e.volume));
    }
}

void writeFields(JsonWriter& json, const SceneEvent& e) {
    writeKey(json, "layer");
    if (e.layer.empty()) {
        json.Null();
    } else {
        writeString(json, e.layer);
    }
}

void writeFields(JsonWriter& json, const LogEvent& e) {
    writeKey(json, "text");
    writeString(json, e.text);
}

void writeFields(JsonWriter& json, const FileEvent& e) {
    writeKey(json, "path");
    writeString(json, e.path);
    writeKey(json, "size");
    json.Uint64(e.size);
}

}  // namespace

double eventTime(const TraceEvent& event) {
    // The generic lambda is compiled for every alternative, so each event struct needs a member t.
    return std::visit([](const auto& e) { return e.t; }, event);
}

const char* eventType(const TraceEvent& event) {
    return std::visit(Overloaded{
                          [](const HostEvent&) { return "host"; },
                          [](const AnalyticsEvent&) { return "analytics"; },
                          [](const AudioEvent&) { return "audio"; },
                          [](const SceneEvent&) { return "scene"; },
                          [](const LogEvent&) { return "log"; },
                          [](const FileEvent&) { return "file"; },
                      },
                      event);
}

std::optional<AnalyticsEvent> decodeAnalytics(const HostEvent& request) {
    // The signature must match as well as the name, since a Java method can be overloaded. The
    // size check also guards the two indexed reads below.
    if (request.method != kAnalyticsMethod || request.signature != kAnalyticsSignature ||
        request.args.size() != 2) {
        return std::nullopt;
    }
    const auto* kind = std::get_if<jint>(&request.args[1]);
    if (!kind) {
        return std::nullopt;
    }
    // The two arguments are treated differently: a kind that is not an int rejects the request,
    // while a first argument that holds no string, such as null, becomes the empty name.
    const auto* name = std::get_if<std::string>(&request.args[0]);
    return AnalyticsEvent{request.t, name ? *name : std::string(), *kind};
}

std::string toTraceLine(const TraceEvent& event) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    // Works together with the rounding below: a time of 0.016667 becomes 16.667, rounds to 17 and
    // is written as 0.017, where the limit alone would give 0.016.
    json.SetMaxDecimalPlaces(3);
    json.StartObject();
    writeKey(json, "t");
    // Rounded first: the writer's decimal limit truncates.
    json.Double(std::round(eventTime(event) * 1000.0) / 1000.0);
    writeKey(json, "type");
    json.String(eventType(event));
    std::visit([&](const auto& e) { writeFields(json, e); }, event);
    json.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::vector<std::string> toTraceLines(std::vector<TraceEvent> events) {
    // Has to be stable: an analytics event copies the time of its request, so when recorded right
    // after it, it stays right after it. The comparison uses the unrounded times, so 0.0168
    // follows 0.0166 although both print as 0.017.
    std::stable_sort(events.begin(), events.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return eventTime(a) < eventTime(b); });
    std::vector<std::string> lines;
    lines.reserve(events.size());
    for (const TraceEvent& event : events) {
        lines.push_back(toTraceLine(event));
    }
    return lines;
}

void writeTrace(std::ostream& out, std::vector<TraceEvent> events) {
    // All lines are built in memory before the first is written.
    for (const std::string& line : toTraceLines(std::move(events))) {
        out << line << '\n';
    }
}

}  // namespace engine
