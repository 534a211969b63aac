#include "app/ui_thread.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace pelbrook {
namespace {

void drain_main_context() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The queue's closing is for the whole process, so one test walks through
// before the loop, while it runs, and after the window is gone.
TEST(UiThread, WorkWaitsForTheLoopAndIsDroppedAfterClosing) {
  const std::thread::id main_thread = std::this_thread::get_id();
  std::atomic<int> ran{0};
  std::thread::id ran_on;

  // No loop runs yet: the work from another thread must not run on that thread.
  std::thread early([&] {
    run_on_ui([&] {
      ran_on = std::this_thread::get_id();
      ++ran;
    });
  });
  early.join();
  EXPECT_EQ(ran.load(), 0);

  drain_main_context();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(ran_on, main_thread);

  // Queued before closing, run after it: dropped, and its captures are freed.
  auto witness = std::make_shared<int>(0);
  std::weak_ptr<int> watch = witness;
  run_on_ui([&ran, witness] { ++ran; });
  witness.reset();
  close_ui_queue();
  run_on_ui([&ran] { ++ran; });
  drain_main_context();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace pelbrook
