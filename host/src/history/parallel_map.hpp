#pragma once
// Maps a list on a few short-lived threads, each result into its own slot, so
// the order of the list is kept. A run listing reads two small files and checks
// a few more for every run folder: nearly all of its time is spent waiting in
// system calls, which threads do side by side. Small lists stay on the calling
// thread. The first exception of any item is thrown once all threads are done.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pelbrook {

inline constexpr std::size_t kParallelMapMaxThreads = 8;
// `batch`: how many items a thread takes at a time. Items of a vector that is
// not const are moved into `fn`.
template <class Out, class Items, class Fn>
std::vector<Out> parallel_map(Items& items, Fn fn, std::size_t batch = 64) {
  std::vector<Out> out(items.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    try {
      for (std::size_t first; (first = next.fetch_add(batch)) < items.size();) {
        const std::size_t end = std::min(items.size(), first + batch);
        for (std::size_t i = first; i < end; ++i) out[i] = fn(std::move(items[i]));
      }
    } catch (...) {
      std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      next = items.size();
    }
  };
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t wanted = (items.size() + batch - 1) / batch;
  const std::size_t threads = std::min({kParallelMapMaxThreads, cores, wanted});
  {
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
  return out;
}

}  // namespace pelbrook
