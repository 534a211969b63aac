#pragma once
// A stand-in for the page on the far side of the host's event queue: a thread
// that takes events in batches and parses each, as the page's dispatcher does,
// after a busy spell at the start (a page painting, collecting garbage, or hung
// for a moment), which is when an unbounded queue grows.
// With a backlog it reports what it took, so that the host waits for it;
// without one the queue grows as fast as the worker writes (the host before
// its events were bounded).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ipc/command_result.hpp"
#include "ipc/event_backlog.hpp"

namespace pelbrook::bench {

class PageStandIn {
 public:
  // The page is busy for `busy_for` before it takes its first event.
  PageStandIn(std::shared_ptr<EventBacklog> backlog, std::chrono::milliseconds busy_for)
      : backlog_(std::move(backlog)), busy_for_(busy_for) {
    thread_ = std::thread([this] { run(); });
  }
  ~PageStandIn() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void push(std::string item) {
    if (backlog_) backlog_->sent(item.size());
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(item));
    }
    wake_.notify_one();
  }
  std::uint64_t taken() const { return taken_.load(); }
  // Blocks until the backlog has room again.
  void wait_for_room() {
    std::promise<void> room;
    auto ready = room.get_future();
    backlog_->when_room([&room] { room.set_value(); });
    ready.wait();
  }
  const std::shared_ptr<EventBacklog>& backlog() const { return backlog_; }

 private:
  void run() {
    std::this_thread::sleep_for(busy_for_);
    std::deque<std::string> batch;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_ && queue_.empty()) return;
        for (int n = 0; n < 512 && !queue_.empty(); ++n) {
          batch.push_back(std::move(queue_.front()));
          queue_.pop_front();
        }
      }
      std::size_t bytes = 0;
      for (const std::string& item : batch) {
        bytes += item.size();
        if (Json::parse(item).is_discarded()) std::abort();
      }
      if (backlog_) backlog_->taken(batch.size(), bytes);
      taken_ += batch.size();
      batch.clear();
    }
  }

  std::shared_ptr<EventBacklog> backlog_;
  std::chrono::milliseconds busy_for_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stop_ = false;
  std::atomic<std::uint64_t> taken_{0};
  std::thread thread_;
};

}  // namespace pelbrook::bench
