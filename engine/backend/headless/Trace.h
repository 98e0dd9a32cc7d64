#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/backend/headless/RecordingJavaHost.h"

namespace engine {

// What a headless session records, and the trace it is written as.
//
// Trace format: JSON lines, one object per event, ordered by time and then by arrival. Every
// object has
//   "t"     seconds of virtual time since the session started, rounded to 3 decimals
//   "type"  one of "host", "analytics", "audio", "scene", "log", "file"
// and the fields of its type:
//   host       "class", "method", "signature": strings; "args": array of the decoded arguments
//              (int as number, boolean as true/false, String as string, a null String as null)
//   analytics  "name": string, "kind": number (0 counted event, 1 page start, 2 page end); it
//              directly follows the "host" line of the "sendMSG_UmengAnalytics" request it decodes
//   audio      "op": the call ("playEffect", "playBackgroundMusic", ...), "file": string (empty for
//              calls without a file), "loop": boolean; volume calls add "volume": number
//   scene      "layer": the class of the running scene's layer, without namespace (the scene's
//              own class when it holds no layer); null once no scene runs any more
//   log        "text": the log line exactly as written, but for bytes outside well-formed
//              UTF-8, each of which reads U+FFFD
//   file       "path": relative to the writable directory, "/"-separated; "size": bytes
// Example:
//   {"t":0.017,"type":"scene","layer":"ZWMainScene"}
//   {"t":2.5,"type":"audio","op":"playEffect","file":"PublicAudio/pubsnow.mp3","loop":false}

struct HostEvent {
    double t = 0.0;
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaValue> args;
};

struct AnalyticsEvent {
    double t = 0.0;
    std::string name;
    int kind = 0;
};

struct AudioEvent {
    double t = 0.0;
    std::string op;
    std::string file;
    bool loop = false;
    std::optional<float> volume;  // volume calls only
};

struct SceneEvent {
    double t = 0.0;
    std::string layer;  // empty: no scene is running
};

struct LogEvent {
    double t = 0.0;
    std::string text;
};

struct FileEvent {
    double t = 0.0;
    std::string path;
    std::uintmax_t size = 0;
};

using TraceEvent = std::variant<HostEvent, AnalyticsEvent, AudioEvent, SceneEvent, LogEvent, FileEvent>;

[[nodiscard]] double eventTime(const TraceEvent& event);
// The event's "type" in the trace.
[[nodiscard]] const char* eventType(const TraceEvent& event);

// The analytics record a host request carries, when it is a well-formed "sendMSG_UmengAnalytics"
// call ("(Ljava/lang/String;I)V"); a null name decodes as the empty name.
[[nodiscard]] std::optional<AnalyticsEvent> decodeAnalytics(const HostEvent& request);

// One trace line, without the newline.
[[nodiscard]] std::string toTraceLine(const TraceEvent& event);
// Every event as a line, sorted by time with arrival order kept among equal times.
[[nodiscard]] std::vector<std::string> toTraceLines(std::vector<TraceEvent> events);
void writeTrace(std::ostream& out, std::vector<TraceEvent> events);

}  // namespace engine
