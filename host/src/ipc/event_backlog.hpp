#pragma once
// How many events (and how many bytes of them) are on their way to the page
// and not yet taken by it. Producers that can wait (the worker's output
// reader) stop reading while it is full, so a flooding worker blocks on its
// own pipe instead of growing the host's memory, and are woken when the page
// has made room. Thread-safe.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace pelbrook {

class EventBacklog {
 public:
  EventBacklog(std::size_t max_events, std::size_t max_bytes) : max_events_(max_events), max_bytes_(max_bytes) {}

  void sent(std::size_t bytes) {
    events_.fetch_add(1);
    bytes_.fetch_add(bytes);
  }
  void taken(std::size_t events, std::size_t bytes) {
    events_.fetch_sub(events);
    bytes_.fetch_sub(bytes);
    if (waiting_.load()) wake_if_room();
  }
  bool full() const { return events_.load() >= max_events_ || bytes_.load() >= max_bytes_; }
  // Below half of both bounds: a producer that waited for `full` to pass
  // goes on from here, so it wakes once per half-drain, not once per event.
  bool has_room() const { return events_.load() < max_events_ / 2 && bytes_.load() < max_bytes_ / 2; }
  std::size_t events() const { return events_.load(); }

  // Calls `wake` once there is room: at once when there is, else on the
  // thread whose `taken` makes it, so `wake` should only hand over.
  void when_room(std::move_only_function<void()> wake) const {
    {
      std::lock_guard lock(mutex_);
      waiters_.push_back(std::move(wake));
      waiting_.store(true);
    }
    wake_if_room();
  }

 private:
  void wake_if_room() const {
    std::vector<std::move_only_function<void()>> ready;
    {
      std::lock_guard lock(mutex_);
      if (!has_room()) return;
      ready.swap(waiters_);
      waiting_.store(false);
    }
    for (auto& wake : ready) wake();
  }

  const std::size_t max_events_, max_bytes_;
  std::atomic<std::size_t> events_{0}, bytes_{0};
  // Producers waiting for room (sequentially consistent with the counts, so
  // a `taken` never misses a waiter that has just checked them).
  mutable std::mutex mutex_;
  mutable std::vector<std::move_only_function<void()>> waiters_;
  mutable std::atomic<bool> waiting_{false};
};

// The program's bound: enough to keep the page busy, small beside the window.
inline constexpr std::size_t kPageBacklogEvents = 16 * 1024;
inline constexpr std::size_t kPageBacklogBytes = 16 * 1024 * 1024;

}  // namespace pelbrook
