#pragma once
// Ends the process after a start-up failure: one line on standard error (lost
// when there is none) and the fatal exit code.
#include <string_view>

namespace pelbrook {

[[noreturn]] void fatal_exit(std::string_view message);

}  // namespace pelbrook
