#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/use_future.hpp>

namespace pelbrook {
namespace {

std::thread::id thread_of(asio::thread_pool::executor_type pool) {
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
