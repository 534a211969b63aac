#pragma once
// Reading stored JSON: one document, white space around it allowed (nothing
// else after it, not even a NUL), valid UTF-8, and nested no deeper than the
// host can write back out again. A lone surrogate escape reads as U+FFFD.
#include <optional>
#include <string_view>

#include "cloud/json_depth.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

std::optional<Json> parse_json_document(std::string_view text);

// The integer 1 written as an integer (1.0, "1" and true do not count).
bool is_integer_one(const Json& value);
// The text under `key` when `value` is an object holding a string there.
std::optional<std::string> text_member(const Json& value, const char* key);

}  // namespace pelbrook
