#pragma once
// Which targets may leave the window for the user's default program: mail,
// telephone and web links, as "^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+".
#include <string_view>

namespace pelbrook {

bool matches_shell_open_pattern(std::string_view target);

}  // namespace pelbrook
