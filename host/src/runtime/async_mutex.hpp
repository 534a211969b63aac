#pragma once
// A mutex for coroutines: a task that waits for it is suspended without
// blocking its thread, and waiters are admitted strictly in the order in which
// they began to wait. Unlocking hands the lock straight to the oldest waiter,
// so a newcomer can never overtake the queue.
#include <deque>
#include <mutex>
#include <utility>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace pelbrook {

namespace asio = boost::asio;

class AsyncMutex {
 public:
  // Releases the lock when it goes out of scope (or at `unlock()`).
  class Lock {
   public:
    Lock() = default;
    explicit Lock(AsyncMutex* owner) : owner_(owner) {}
    Lock(Lock&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Lock& operator=(Lock&& other) noexcept {
      if (this != &other) {
        unlock();
        owner_ = std::exchange(other.owner_, nullptr);
      }
      return *this;
    }
    ~Lock() { unlock(); }
    void unlock() {
      if (auto* owner = std::exchange(owner_, nullptr)) owner->unlock();
    }
    bool owns() const { return owner_ != nullptr; }

   private:
    AsyncMutex* owner_ = nullptr;
  };

  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // Waiters still queued here belong to tasks whose runtime is gone (the
  // mutex outlived it at process end); resuming or destroying them would reach
  // into that runtime, so they are left alone.
  ~AsyncMutex() {
    if (!waiters_.empty()) new std::deque<Waiter>(std::move(waiters_));
  }

  asio::awaitable<Lock> lock();

  bool try_lock() { return try_acquire(); }

 private:
  struct Waiter {
    asio::any_io_executor executor;
    asio::any_completion_handler<void()> handler;
  };

  bool try_acquire() {
    std::lock_guard guard(mutex_);
    if (held_) return false;
    held_ = true;
    return true;
  }

  template <class Token>
  auto async_wait_turn(Token&& token) {
    return asio::async_initiate<Token, void()>(
        [this](auto handler) {
          std::unique_lock guard(mutex_);
          asio::any_io_executor executor = asio::get_associated_executor(handler);
          Waiter waiter{std::move(executor), std::move(handler)};
          if (held_) {
            waiters_.push_back(std::move(waiter));
            return;
          }
          held_ = true;
          guard.unlock();
          resume(std::move(waiter));
        },
        token);
  }

  void unlock() {
    std::unique_lock guard(mutex_);
    if (waiters_.empty()) {
      held_ = false;
      return;
    }
    Waiter next = std::move(waiters_.front());
    waiters_.pop_front();
    guard.unlock();
    resume(std::move(next));  // the lock passes to it still held
  }

  static void resume(Waiter waiter) {
    auto executor = waiter.executor;
    // Deferred, not posted: the waiter runs next on this thread instead of
    // waking another one for every hand-over.
    asio::defer(executor, [handler = std::move(waiter.handler)]() mutable { std::move(handler)(); });
  }

  std::mutex mutex_;
  bool held_ = false;
  std::deque<Waiter> waiters_;
};

inline asio::awaitable<AsyncMutex::Lock> AsyncMutex::lock() {
  if (!try_acquire()) co_await async_wait_turn(asio::use_awaitable);
  co_return Lock(this);
}

// A value that is only reached through its async lock.
template <class T>
class AsyncLocked {
 public:
  class Guard {
   public:
    Guard(AsyncMutex::Lock lock, T& value) : lock_(std::move(lock)), value_(&value) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    void unlock() { lock_.unlock(); }

   private:
    AsyncMutex::Lock lock_;
    T* value_;
  };

  template <class... Args>
  explicit AsyncLocked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  asio::awaitable<Guard> lock() {
    AsyncMutex::Lock held = co_await mutex_.lock();
    co_return Guard(std::move(held), value_);
  }

  // The value without the lock, for when no task can reach it any more (its
  // owner's destructor).
  T& unguarded() { return value_; }

 private:
  AsyncMutex mutex_;
  T value_;
};

}  // namespace pelbrook
