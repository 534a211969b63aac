#pragma once
// The one way work reaches the GTK main thread from the runtime's threads.
#include <functional>

namespace pelbrook {

// Queues `work` for the GTK main loop and returns at once, from any thread.
// Work queued before the loop runs waits for it; it never runs on the
// calling thread. Once the window is gone (`close_ui_queue`), work is
// dropped without running.
void run_on_ui(std::function<void()> work);

// Called on the main thread as the window goes away: no queued or later work
// runs after it, so none can reach a destroyed window or view.
void close_ui_queue();

}  // namespace pelbrook
