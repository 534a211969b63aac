/*
 * Drives the coroutine mutex and the one-shot channel on io_contexts that the test thread runs by
 * hand. poll() brings the tasks to the point where they wait, and run() carries them to their end.
 * With no second thread the order of events is fixed, so exact sequences can be checked.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>

#include "bridge/one_shot.hpp"
#include "runtime/async_mutex.hpp"

namespace pelbrook {
namespace {

// One thread, so that tasks start and queue in exactly the order they are spawned.
TEST(AsyncMutex, AdmitsWaitersInTheOrderTheyArrived) {
  asio::io_context context;
  AsyncMutex mutex;
  std::vector<int> order;
  int inside = 0;
  // The test takes the lock first, so that all twenty tasks have to queue.
  ASSERT_TRUE(mutex.try_lock());
  for (int i = 0; i < 20; ++i) {
    asio::co_spawn(
        context,
        [&, i]() -> asio::awaitable<void> {
          AsyncMutex::Lock lock = co_await mutex.lock();
          // Without exclusion another task could enter during the suspension below and make this
          // 2.
          EXPECT_EQ(++inside, 1);
          order.push_back(i);
          co_await asio::post(context, asio::use_awaitable);  // hold it across a suspension
          --inside;
        },
        asio::detached);
  }
  context.poll();  // all twenty are waiting now
  EXPECT_TRUE(order.empty());
  // try_lock gives just a bool, so a Lock is built around the mutex already held in order to
  // release it.
  AsyncMutex::Lock(&mutex).unlock();
  EXPECT_FALSE(mutex.try_lock());  // handed to the oldest waiter, not up for grabs
  context.run();
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(mutex.try_lock());
  AsyncMutex::Lock(&mutex).unlock();
}

template <class T>
std::optional<T> run(asio::io_context& context, asio::awaitable<std::optional<T>> task) {
  auto result = asio::co_spawn(context, std::move(task), asio::use_future);
  // A context that has run out of work stays stopped, and run() would return at once. The future
  // would then never be filled and get() would block.
  context.restart();
  context.run();
  return result.get();
}

TEST(OneShot, DeliversOneValueOrTellsThatNoneWillCome) {
  asio::io_context context;
  auto sent = make_one_shot<std::string>();
  // Sent before anyone receives: the value is kept for the later receive().
  EXPECT_TRUE(sent.first.send("value"));
  EXPECT_EQ(run(context, sent.second.receive()), "value");

  auto dropped = make_one_shot<std::string>();
  { auto sender = std::move(dropped.first); }
  EXPECT_EQ(run(context, dropped.second.receive()), std::nullopt);

  auto late = make_one_shot<std::string>();
  EXPECT_EQ(run(context, late.second.receive_for(std::chrono::milliseconds(1))), std::nullopt);
  EXPECT_FALSE(late.first.send("too late"));  // the receiver has stopped waiting
}

TEST(OneShot, WakesAReceiverThatIsAlreadyWaiting) {
  asio::io_context context;
  for (bool drop : {false, true}) {
    auto channel = make_one_shot<int>();
    // With a limit of an hour, the wait is ended by the send or the drop and not by the timeout.
    auto received = asio::co_spawn(context, channel.second.receive_for(std::chrono::hours(1)), asio::use_future);
    context.restart();
    context.poll();  // waiting now
    if (drop) {
      auto sender = std::move(channel.first);
    } else {
      EXPECT_TRUE(channel.first.send(7));
    }
    context.run();
    EXPECT_EQ(received.get(), drop ? std::nullopt : std::optional<int>(7));
  }
}

}  // namespace
}  // namespace pelbrook
