#pragma once
// Unicode-aware text helpers for UTF-8 strings: white space is every character
// with the Unicode White_Space property, and a character is a scalar value,
// never a part of one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

bool is_white_space(char32_t c);
bool is_valid_utf8(std::string_view text);

std::string_view trim_start(std::string_view text);
std::string_view trim(std::string_view text);
// The words between runs of white space; no quoting, no escapes.
std::vector<std::string> split_white_space(std::string_view text);
// The first `count` characters (all of them when the text is shorter).
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace pelbrook
