#pragma once
// How many events (and how many bytes of them) are on their way to the page
// and not yet taken by it. Producers that can wait (the worker's output
// reader) stop reading while it is full, so a flooding worker blocks on its
// own pipe instead of growing the host's memory. Thread-safe.
#include <atomic>
#include <cstddef>

namespace pelbrook {

class EventBacklog {
 public:
  EventBacklog(std::size_t max_events, std::size_t max_bytes) : max_events_(max_events), max_bytes_(max_bytes) {}

  void sent(std::size_t bytes) {
    events_.fetch_add(1, std::memory_order_relaxed);
    bytes_.fetch_add(bytes, std::memory_order_relaxed);
  }
  void taken(std::size_t events, std::size_t bytes) {
    events_.fetch_sub(events, std::memory_order_relaxed);
    bytes_.fetch_sub(bytes, std::memory_order_relaxed);
  }
  bool full() const {
    return events_.load(std::memory_order_relaxed) >= max_events_ ||
           bytes_.load(std::memory_order_relaxed) >= max_bytes_;
  }
  // Below half of both bounds: a producer that waited for `full` to pass
  // goes on from here, so it wakes once per half-drain, not once per event.
  bool has_room() const {
    return events_.load(std::memory_order_relaxed) < max_events_ / 2 &&
           bytes_.load(std::memory_order_relaxed) < max_bytes_ / 2;
  }
  std::size_t events() const { return events_.load(std::memory_order_relaxed); }

 private:
  const std::size_t max_events_, max_bytes_;
  std::atomic<std::size_t> events_{0}, bytes_{0};
};

// The program's bound: enough to keep the page busy, small beside the window.
inline constexpr std::size_t kPageBacklogEvents = 16 * 1024;
inline constexpr std::size_t kPageBacklogBytes = 16 * 1024 * 1024;

}  // namespace pelbrook
