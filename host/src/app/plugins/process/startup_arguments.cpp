/*
 * Reads /proc/self/cmdline in binary and cuts it at each NUL, so an empty argument between two
 * NULs stays an empty string; a file that cannot be opened gives no arguments.
 */
#include "app/plugins/process/startup_arguments.hpp"

#include <fstream>
#include <iterator>

namespace pelbrook {

std::vector<std::string> split_command_line(std::string_view raw) {
  std::vector<std::string> out;
  while (!raw.empty()) {
    const auto end = raw.find('\0');
    out.emplace_back(raw.substr(0, end));
    // A last piece without a closing NUL still counts.
    if (end == std::string_view::npos) break;
    raw.remove_prefix(end + 1);
  }
  return out;
}

std::vector<std::string> read_startup_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return split_command_line(raw);
}

}  // namespace pelbrook
