#pragma once
// The one way work reaches the GTK main thread from the runtime's threads.
#include <functional>

namespace pelbrook {

void run_on_ui(std::function<void()> work);

}  // namespace pelbrook
