#pragma once
// Links of the program's own URL scheme among command-line arguments: the
// desktop starts the program with such a link when the user follows one.
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

// True for "<scheme>:" followed by something, the scheme compared without
// regard to case.
bool is_link_of_scheme(std::string_view text, std::string_view scheme);

// The links among `arguments` (the program name, first, is skipped).
std::vector<std::string> links_from_arguments(const std::vector<std::string>& arguments, std::string_view scheme);

}  // namespace pelbrook
