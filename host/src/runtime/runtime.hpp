#pragma once
// The async runtime every command runs on: a pool of task threads for
// coroutines, and a separate pool for blocking file work so that slow disks
// never stall the tasks.
#include <atomic>
#include <exception>
#include <expected>
#include <string>
#include <type_traits>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "ipc/command_result.hpp"
#include "runtime/start_here.hpp"
#include "util/concat.hpp"

namespace pelbrook {

namespace asio = boost::asio;

class Runtime {
 public:
  Runtime(unsigned task_threads, unsigned blocking_threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::thread_pool::executor_type tasks() { return tasks_.get_executor(); }
  asio::thread_pool::executor_type blocking() { return blocking_.get_executor(); }

  // Starts a coroutine on the task pool; nothing waits for it.
  template <class Awaitable>
  void spawn(Awaitable&& task) {
    asio::co_spawn(tasks(), std::forward<Awaitable>(task), asio::detached);
  }
  // The same, but the coroutine runs on the calling thread until it first
  // waits, and on the task pool from there. For a thread that hands work on
  // (the one reading page calls): a call that needs no waiting is answered
  // without a hop, and one that does wait never holds this thread.
  template <class Awaitable>
  void spawn_here(Awaitable&& task) {
    StartingHere here;
    asio::co_spawn(StartHereExecutor(tasks()), std::forward<Awaitable>(task), asio::detached);
  }

  // Runs `job` on the blocking pool and resumes the caller on the task pool.
  // A job that throws ends "without a result": the error says so, as
  // "task {} panicked with message {}" or "task {} panicked".
  template <class Job>
  asio::awaitable<std::expected<std::invoke_result_t<Job&>, std::string>> spawn_blocking(Job job);

  // Waits until both pools run out of work (tests use it to drain).
  void join();
  // Abandons whatever still waits and stops both pools; used at exit.
  void shutdown();

 private:
  asio::thread_pool tasks_;
  asio::thread_pool blocking_;
  std::atomic<unsigned long long> next_job_{1};
};

template <class Job>
asio::awaitable<std::expected<std::invoke_result_t<Job&>, std::string>> Runtime::spawn_blocking(Job job) {
  using Outcome = std::expected<std::invoke_result_t<Job&>, std::string>;
  const unsigned long long number = next_job_.fetch_add(1);
  // The job runs as a task of the blocking pool; its outcome comes back to
  // this coroutine on the task pool. (Posting to the blocking executor with
  // use_awaitable would resume right here, on the task pool.)
  auto run = [number, job = std::move(job)]() mutable -> asio::awaitable<Outcome> {
    Outcome outcome = std::unexpected(concat("task ", number, " was cancelled"));
    try {
      outcome = job();
    } catch (const std::exception& error) {
      outcome = std::unexpected(concat("task ", number, " panicked with message ", Json(error.what()).dump()));
    } catch (...) {
      outcome = std::unexpected(concat("task ", number, " panicked"));
    }
    co_return std::move(outcome);
  };
  // Named locals: g++ 12 destroys temporaries of a co_await expression twice.
  auto pool = blocking();
  auto pending = asio::co_spawn(pool, std::move(run), asio::use_awaitable);
  Outcome outcome = co_await std::move(pending);
  co_return std::move(outcome);
}

}  // namespace pelbrook
