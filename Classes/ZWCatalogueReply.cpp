/*
 * Turns the body of a catalogue reply into a list of icon URLs and judges whether a single URL may
 * be fetched. iconUrlsOf() walks from the document down to the list and returns no value at the
 * first part of the wrong shape. It does not apply isFetchable() to what it finds, so the caller
 * has to ask for each URL itself.
 */
#include "Classes/ZWCatalogueReply.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

namespace ZWCatalogueReply {
namespace {

// Members of the catalogue reply.
constexpr const char* kCode = "code";
// Compared as text: a reply that carries the number 0 instead of this string is refused.
constexpr std::string_view kCodeOk = "0";
constexpr const char* kObject = "obj";
constexpr const char* kNewReleases = "7:新品上线";
constexpr const char* kImagePath = "image_path";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test comes first because std::equal reads prefix.size() characters of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // above 0x7f may have, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool isString(const rapidjson::Value& value, std::string_view expected) {
    return value.IsString() && std::string_view(value.GetString(), value.GetStringLength()) == expected;
}

}  // namespace

std::optional<std::vector<std::string>> iconUrlsOf(std::string_view body) {
    rapidjson::Document document;
    // Iterative parsing: a hostile reply nested a million deep must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) {
        return std::nullopt;
    }
    const auto code = document.FindMember(kCode);
    if (code == document.MemberEnd() || !isString(code->value, kCodeOk)) {
        return std::nullopt;
    }
    const auto object = document.FindMember(kObject);
    if (object == document.MemberEnd() || !object->value.IsObject()) {
        return std::nullopt;
    }
    const auto list = object->value.FindMember(kNewReleases);
    if (list == object->value.MemberEnd() || !list->value.IsArray()) {
        return std::nullopt;
    }
    std::vector<std::string> urls;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) {
            // One malformed element rejects the whole reply, while an empty list gives an empty
            // vector rather than no value.
            return std::nullopt;
        }
        const auto path = element.FindMember(kImagePath);
        if (path == element.MemberEnd() || !path->value.IsString()) {
            return std::nullopt;
        }
        urls.emplace_back(path->value.GetString(), path->value.GetStringLength());
    }
    return urls;
}

bool isFetchable(std::string_view url) {
    const bool printable = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    return printable && (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"));
}

}  // namespace ZWCatalogueReply
