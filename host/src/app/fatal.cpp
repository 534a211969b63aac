/*
 * Writes and flushes the message, then ends with _Exit, which runs no destructors or atexit
 * handlers.
 */
#include "app/fatal.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/run_app.hpp"

namespace pelbrook {

void fatal_exit(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::_Exit(kFatalExitCode);
}

}  // namespace pelbrook
