#pragma once
// Start-up: the application object, its plugins and shared state, the
// definition built on its own thread, and the window's event loop.
#include <cstddef>

namespace pelbrook {

inline constexpr int kFatalExitCode = 101;
inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

void run_app();
// The program's main function: names the thread "main" and runs the app.
int shell_main();

}  // namespace pelbrook
