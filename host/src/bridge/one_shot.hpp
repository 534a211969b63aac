#pragma once
// A one-shot channel between two tasks: the sender delivers at most one value;
// the receiver waits for it, with or without a time limit. A sender dropped
// without delivering closes the channel, which the receiver sees as no value.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace pelbrook {

namespace asio = boost::asio;

namespace one_shot_detail {

template <class T>
class State {
 public:
  struct Waiter {
    asio::any_io_executor executor;
    asio::any_completion_handler<void(std::optional<T>)> handler;
  };

  bool send(T value) {
    std::unique_lock guard(mutex_);
    if (finished_ || receiver_gone_) return false;
    finished_ = true;
    if (waiter_) {
      Waiter waiter = std::move(*waiter_);
      waiter_.reset();
      guard.unlock();
      resume(std::move(waiter), std::optional<T>(std::move(value)));
    } else {
      value_.emplace(std::move(value));
    }
    return true;
  }

  void close() {
    std::unique_lock guard(mutex_);
    if (finished_) return;
    finished_ = true;
    if (!waiter_) return;
    Waiter waiter = std::move(*waiter_);
    waiter_.reset();
    guard.unlock();
    resume(std::move(waiter), std::nullopt);
  }

  // The receiver stopped waiting (time limit) or was dropped: a value sent
  // from now on has nobody to go to.
  void abandon() {
    std::unique_lock guard(mutex_);
    receiver_gone_ = true;
    value_.reset();
    if (!waiter_) return;
    Waiter waiter = std::move(*waiter_);
    waiter_.reset();
    guard.unlock();
    resume(std::move(waiter), std::nullopt);
  }

  // The outcome when it is already known, without suspending.
  std::optional<std::optional<T>> ready() {
    std::lock_guard guard(mutex_);
    if (!finished_) return std::nullopt;
    std::optional<T> value = std::move(value_);
    value_.reset();
    return value;
  }

  template <class Token>
  auto async_receive(Token&& token) {
    return asio::async_initiate<Token, void(std::optional<T>)>(
        [this](auto handler) {
          asio::any_io_executor executor = asio::get_associated_executor(handler);
          Waiter waiter{std::move(executor), std::move(handler)};
          std::unique_lock guard(mutex_);
          if (!finished_ && !receiver_gone_) {
            waiter_.emplace(std::move(waiter));
            return;
          }
          std::optional<T> value = std::move(value_);
          value_.reset();
          guard.unlock();
          resume(std::move(waiter), std::move(value));
        },
        token);
  }

 private:
  static void resume(Waiter waiter, std::optional<T> value) {
    auto executor = waiter.executor;
    // Deferred, not posted: the receiver runs next on this thread instead of
    // waking another one for every value.
    asio::defer(executor, [handler = std::move(waiter.handler), value = std::move(value)]() mutable {
      std::move(handler)(std::move(value));
    });
  }

  std::mutex mutex_;
  bool finished_ = false;
  bool receiver_gone_ = false;
  std::optional<T> value_;
  std::optional<Waiter> waiter_;
};

}  // namespace one_shot_detail

template <class T>
class OneShotSender {
 public:
  OneShotSender() = default;
  explicit OneShotSender(std::shared_ptr<one_shot_detail::State<T>> state) : state_(std::move(state)) {}
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneShotSender() { close(); }

  // False when the receiver is gone or the channel was used already.
  bool send(T value) {
    auto state = std::move(state_);
    return state && state->send(std::move(value));
  }

 private:
  void close() {
    if (auto state = std::move(state_)) state->close();
  }
  std::shared_ptr<one_shot_detail::State<T>> state_;
};

template <class T>
class OneShotReceiver {
 public:
  OneShotReceiver() = default;
  explicit OneShotReceiver(std::shared_ptr<one_shot_detail::State<T>> state) : state_(std::move(state)) {}
  OneShotReceiver(OneShotReceiver&&) noexcept = default;
  OneShotReceiver& operator=(OneShotReceiver&& other) noexcept {
    if (this != &other) {
      drop();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneShotReceiver() { drop(); }

  // The value, or none when the sender was dropped without one.
  asio::awaitable<std::optional<T>> receive() {
    auto state = state_;
    if (auto known = state->ready()) co_return std::move(*known);
    co_return co_await state->async_receive(asio::use_awaitable);
  }

  // As `receive`, but gives none once `limit` has passed; a value sent later
  // is dropped.
  asio::awaitable<std::optional<T>> receive_for(std::chrono::steady_clock::duration limit) {
    auto state = state_;
    if (auto known = state->ready()) co_return std::move(*known);
    auto executor = co_await asio::this_coro::executor;
    asio::steady_timer timer(executor, limit);
    timer.async_wait([state](const boost::system::error_code& error) {
      if (!error) state->abandon();
    });
    std::optional<T> value = co_await state->async_receive(asio::use_awaitable);
    timer.cancel();
    co_return value;
  }

 private:
  void drop() {
    if (auto state = std::move(state_)) state->abandon();
  }
  std::shared_ptr<one_shot_detail::State<T>> state_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
  auto state = std::make_shared<one_shot_detail::State<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

}  // namespace pelbrook
