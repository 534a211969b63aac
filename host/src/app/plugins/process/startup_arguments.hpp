#pragma once
// The command line the program was started with, program name first. Read
// from the system rather than passed down from main(), since only the
// plugins look at it.
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

std::vector<std::string> read_startup_arguments();
// Splits the NUL-separated form the system keeps it in.
std::vector<std::string> split_command_line(std::string_view raw);

}  // namespace pelbrook
