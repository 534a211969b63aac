/*
 * Stops both pools before joining either, so destruction drops queued work instead of waiting for
 * it to drain.
 */
#include "runtime/runtime.hpp"

namespace pelbrook {

Runtime::Runtime(unsigned task_threads, unsigned blocking_threads)
    : tasks_(task_threads), blocking_(blocking_threads) {}

Runtime::~Runtime() { shutdown(); }

void Runtime::shutdown() {
  tasks_.stop();
  blocking_.stop();
  join();
}

void Runtime::join() {
  tasks_.join();
  blocking_.join();
}

}  // namespace pelbrook
