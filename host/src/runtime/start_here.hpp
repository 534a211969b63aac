#pragma once
// The executor of a task that begins on the thread that starts it: while that
// thread is starting it (and only then), work handed to the executor runs at
// once, in place; everywhere else, and whenever work must not run in place,
// it goes to the task pool. A task that finishes without waiting (most page
// calls) thus costs no hop between threads; one that waits resumes on the
// pool as any task does.
#include <type_traits>
#include <utility>

#include <boost/asio/execution.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/require.hpp>

namespace pelbrook {

namespace start_here_detail {
// Set on a thread while it starts a task in place.
inline thread_local bool starting = false;
}  // namespace start_here_detail

template <class Pool>
class StartHereExecutor {
 public:
  explicit StartHereExecutor(Pool pool) noexcept : pool_(std::move(pool)) {}

  boost::asio::execution_context& query(boost::asio::execution::context_t) const noexcept {
    return boost::asio::query(pool_, boost::asio::execution::context);
  }
  static constexpr boost::asio::execution::blocking_t query(boost::asio::execution::blocking_t) noexcept {
    return boost::asio::execution::blocking.possibly;
  }
  constexpr boost::asio::execution::outstanding_work_t query(
      boost::asio::execution::outstanding_work_t) const noexcept {
    return boost::asio::query(pool_, boost::asio::execution::outstanding_work);
  }

  // What must not run in place goes to the pool as it is.
  auto require(boost::asio::execution::blocking_t::never_t never) const noexcept {
    return boost::asio::require(pool_, never);
  }
  // Work counts as the pool's, as it does for the pool's own executor.
  auto require(boost::asio::execution::outstanding_work_t::tracked_t tracked) const noexcept {
    using Tracked = std::decay_t<decltype(boost::asio::require(pool_, tracked))>;
    return StartHereExecutor<Tracked>(boost::asio::require(pool_, tracked));
  }
  auto require(boost::asio::execution::outstanding_work_t::untracked_t untracked) const noexcept {
    using Untracked = std::decay_t<decltype(boost::asio::require(pool_, untracked))>;
    return StartHereExecutor<Untracked>(boost::asio::require(pool_, untracked));
  }

  template <class Function>
  void execute(Function&& work) const {
    if (start_here_detail::starting) {
      std::decay_t<Function> local(std::forward<Function>(work));
      std::move(local)();
      return;
    }
    pool_.execute(std::forward<Function>(work));
  }

  friend bool operator==(const StartHereExecutor& a, const StartHereExecutor& b) noexcept { return a.pool_ == b.pool_; }
  friend bool operator!=(const StartHereExecutor& a, const StartHereExecutor& b) noexcept { return !(a == b); }

 private:
  Pool pool_;
};

// Marks the current thread as starting a task in place, for its lifetime.
class StartingHere {
 public:
  StartingHere() : before_(std::exchange(start_here_detail::starting, true)) {}
  ~StartingHere() { start_here_detail::starting = before_; }
  StartingHere(const StartingHere&) = delete;
  StartingHere& operator=(const StartingHere&) = delete;

 private:
  bool before_;
};

}  // namespace pelbrook
