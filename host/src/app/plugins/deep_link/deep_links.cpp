/*
 * Recognises links by their scheme prefix alone and filters a command line down to them, keeping
 * order and duplicates.
 */
#include "app/plugins/deep_link/deep_links.hpp"

#include <algorithm>
#include <cctype>

namespace pelbrook {

bool is_link_of_scheme(std::string_view text, std::string_view scheme) {
  // The size test keeps the index and the comparison in range: for "abc", "abc:" (4, not above 3 +
  // 1) fails.
  if (scheme.empty() || text.size() <= scheme.size() + 1 || text[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::vector<std::string> links_from_arguments(const std::vector<std::string>& arguments, std::string_view scheme) {
  std::vector<std::string> links;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (is_link_of_scheme(arguments[i], scheme)) links.push_back(arguments[i]);
  }
  return links;
}

}  // namespace pelbrook
