#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/use_future.hpp>

namespace pelbrook {
namespace {

template <class Executor>
std::thread::id thread_of(Executor pool) {
  return asio::post(pool, asio::use_future([] { return std::this_thread::get_id(); })).get();
}

struct Threads {
  std::thread::id job;
  std::thread::id after;
};

// One thread per pool, so a thread id names the pool it belongs to.
TEST(Runtime, BlockingJobsRunOnTheBlockingPoolAndResumeOnTheTasks) {
  Runtime runtime(1, 1);
  const std::thread::id task_thread = thread_of(runtime.tasks());
  const std::thread::id blocking_thread = thread_of(runtime.blocking());
  ASSERT_NE(task_thread, blocking_thread);

  auto task = [&runtime]() -> asio::awaitable<Threads> {
    Threads seen;
    auto job = [&seen] {
      seen.job = std::this_thread::get_id();
      return 7;
    };
    auto outcome = co_await runtime.spawn_blocking(std::move(job));
    EXPECT_EQ(outcome.value_or(0), 7);
    seen.after = std::this_thread::get_id();
    co_return seen;
  };
  Threads seen = asio::co_spawn(runtime.tasks(), task, asio::use_future).get();
  EXPECT_EQ(seen.job, blocking_thread);
  EXPECT_EQ(seen.after, task_thread);
}

// A slow job occupies only the blocking pool: the task thread keeps answering.
TEST(Runtime, ASlowBlockingJobLeavesTheTasksFree) {
  Runtime runtime(1, 1);
  std::promise<void> release;
  auto gate = release.get_future().share();
  auto slow = [&runtime, gate]() -> asio::awaitable<void> {
    auto job = [gate] {
      gate.wait();
      return 0;
    };
    (void)co_await runtime.spawn_blocking(std::move(job));
  };
  auto finished = asio::co_spawn(runtime.tasks(), slow, asio::use_future);
  auto quick = asio::post(runtime.tasks(), asio::use_future([] { return 1; }));
  EXPECT_EQ(quick.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  release.set_value();
  finished.get();
}

// A task started in place runs on the starting thread until it first waits,
// then on the task pool; the starting thread never waits for it.
TEST(Runtime, ATaskStartedHereMovesToThePoolWhenItFirstWaits) {
  Runtime runtime(1, 1);
  const std::thread::id task_thread = thread_of(runtime.tasks());
  struct Seen {
    std::thread::id before, after_wait, nested;
  };
  std::promise<Seen> done;
  std::promise<void> release;
  auto gate = release.get_future().share();
  auto task = [&runtime, &done, gate]() -> asio::awaitable<void> {
    Seen seen;
    seen.before = std::this_thread::get_id();
    // Work this task starts on the pool itself is never run in place.
    seen.nested = co_await asio::co_spawn(
        runtime.tasks(), []() -> asio::awaitable<std::thread::id> { co_return std::this_thread::get_id(); },
        asio::use_awaitable);
    auto job = [gate] {
      gate.wait();
      return 1;
    };
    (void)co_await runtime.spawn_blocking(std::move(job));
    seen.after_wait = std::this_thread::get_id();
    done.set_value(seen);
  };
  runtime.spawn_here(task());
  release.set_value();  // only reached if the starting thread was let go while the job waits
  const Seen seen = done.get_future().get();
  EXPECT_EQ(seen.before, std::this_thread::get_id());
  EXPECT_EQ(seen.nested, task_thread);
  EXPECT_EQ(seen.after_wait, task_thread);

  // Once it has been let go, the starting thread runs nothing in place.
  auto later = asio::post(runtime.tasks(), asio::use_future([] { return std::this_thread::get_id(); }));
  EXPECT_EQ(later.get(), task_thread);
}

TEST(Runtime, AThrowingJobEndsWithItsMessage) {
  Runtime runtime(1, 1);
  auto task = [&runtime]() -> asio::awaitable<std::string> {
    auto job = []() -> int { throw std::runtime_error("disk on fire"); };
    auto outcome = co_await runtime.spawn_blocking(std::move(job));
    co_return outcome ? std::string("no error") : outcome.error();
  };
  const std::string text = asio::co_spawn(runtime.tasks(), task, asio::use_future).get();
  EXPECT_TRUE(text.starts_with("task ")) << text;
  EXPECT_TRUE(text.ends_with(" panicked with message \"disk on fire\"")) << text;
}

}  // namespace
}  // namespace pelbrook
