#pragma once
// What the bridge's integration tests share: a private set of folders and
// environment, the command harness with a fresh BridgeHandle, and recorders
// for the page's events and the host's "[bridge] " lines that a test can wait on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/call_fixture.hpp"
#include "bridge/bridge_handle.hpp"

namespace pelbrook::testing {

namespace fs = std::filesystem;

// Only a guard against a hang: every wait ends on an event long before this.
inline constexpr auto kEventDeadline = std::chrono::seconds(60);

// Items that arrive from other threads, in order, with a way to wait for one.
template <class Item>
class Recorder {
 public:
  void add(Item item) {
    {
      std::lock_guard guard(mutex_);
      items_.push_back(std::move(item));
    }
    changed_.notify_all();
  }
  std::vector<Item> items() const {
    std::lock_guard guard(mutex_);
    return items_;
  }
  // Waits until `fits` holds for `times` items; false only at the deadline.
  bool wait_for_count(const std::function<bool(const Item&)>& fits, std::size_t times) const {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, kEventDeadline, [&] {
      return static_cast<std::size_t>(std::count_if(items_.begin(), items_.end(), fits)) >= times;
    });
  }
  bool wait_for(const std::function<bool(const Item&)>& fits) const { return wait_for_count(fits, 1); }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Item> items_;
};

struct PageEvent {
  std::string name;
  Json payload;
};

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> file_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A new empty folder of this test's own under the temporary folder.
inline fs::path make_temp_root(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = make_temp_root("pelbrook-bridge");
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    use_worker("");
    harness_.emplace();
    harness_->app().emit = [this](std::string_view name, const WireJson& payload) {
      events_.add({std::string(name), payload.parsed()});
    };
    handle_ = create_bridge_handle();
    handle_->note = [this](std::string_view line) { notes_.add(std::string(line)); };
    harness_->state().manage<BridgeHandle>(handle_);
  }

  void TearDown() override {
    // Stop the worker, then let every reader and exit path run to its end
    // (the runtime is idle once they have) before the runtime goes.
    if (harness_) {
      call("shutdown_bridge");
      harness_->runtime().join();
    }
    harness_.reset();
    handle_.reset();
    fs::remove_all(root_);
  }

  // The fixture worker, run through PELBROOK_BRIDGE_CMD; `extra` is appended.
  void use_worker(const std::string& extra) {
    const std::string command = std::string("node ") + BRIDGE_FIXTURES_DIR "/scripted_worker.js" + extra;
    ::setenv("PELBROOK_BRIDGE_CMD", command.c_str(), 1);
  }

  Answer call(const std::string& name, Json payload = Json::object()) { return harness_->call(name, payload); }
  Answer request(const std::string& method, Json params = nullptr) {
    return call("bridge_request", Json{{"method", method}, {"params", std::move(params)}});
  }
  std::future<Answer> request_async(const std::string& method, Json params = nullptr) {
    return std::async(std::launch::async, [this, method, params] { return request(method, params); });
  }
  Json diagnostics() { return Json::parse(call("bridge_diagnostics").text); }

  // Waits until `line` has been noted at least `times` times.
  void wait_for_note(const std::string& line, std::size_t times = 1) {
    ASSERT_TRUE(notes_.wait_for_count([&](const std::string& note) { return note == line; }, times))
        << "never noted: " << line;
  }
  // Waits until the worker's event `name`, relayed as "bridge_event", has come `times` times.
  void wait_for_event_count(const std::string& name, std::size_t times) {
    ASSERT_TRUE(events_.wait_for_count(
        [&](const PageEvent& event) { return event.name == "bridge_event" && event.payload["event"] == name; }, times))
        << "no event " << name;
  }
  void wait_for_event(const std::string& name) { wait_for_event_count(name, 1); }

  fs::path log_dir() const { return root_ / "state" / "com.pelbrook.desktop" / "logs"; }
  // Waits until the page has had `count` "bridge_log" events.
  void wait_for_page_logs(std::size_t count) {
    ASSERT_TRUE(events_.wait_for_count([](const PageEvent& event) { return event.name == "bridge_log"; }, count));
  }

  fs::path root_;
  std::optional<CommandHarness> harness_;
  std::shared_ptr<BridgeHandle> handle_;
  Recorder<PageEvent> events_;
  Recorder<std::string> notes_;
};

}  // namespace pelbrook::testing
