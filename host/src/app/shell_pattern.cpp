#include "app/shell_pattern.hpp"

#include <regex>

namespace pelbrook {

bool matches_shell_open_pattern(std::string_view target) {
  static const std::regex pattern(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_search(target.begin(), target.end(), pattern);
}

}  // namespace pelbrook
