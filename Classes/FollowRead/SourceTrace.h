#pragma once

#include <string_view>

#include "engine/core/Log.h"

namespace follow_read_detail {
constexpr const char* baseName(const char* path) {
    const std::string_view view(path);
    const auto slash = view.find_last_of('/');
    return slash == std::string_view::npos ? path : path + slash + 1;
}
}  // namespace follow_read_detail

// The source-position line the follow-read code writes on entering an operation:
// "<file>(<line>)-<function>:".
#define FOLLOW_READ_TRACE(function) \
    engine::log("%s(%d)-%s:\n", follow_read_detail::baseName(__FILE__), __LINE__, function)
