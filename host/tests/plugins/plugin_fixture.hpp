#pragma once
// What the plugin tests share: a fresh temporary folder per test, and the
// plugin host driven the way the page drives it (one call, one answer).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../core/call_fixture.hpp"
#include "app/plugins/gate/gated_plugin_host.hpp"
#include "error_of.hpp"

namespace pelbrook::testing {

namespace fs = std::filesystem;

// A folder that exists for the life of the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "pelbrook-plugins-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Resolved, so paths compare equal to what the scope check resolves.
    path_ = fs::canonical(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& relative) const { return path_ / relative; }

  fs::path write(const fs::path& relative, std::string_view content) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(content.data(), content.size());
    return file;
  }
  std::string read(const fs::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  fs::path path_;
};

// Events the host sent to the page, in order; safe from any thread.
class EventLog {
 public:
  EventSink sink() {
    return [this](std::string_view name, const WireJson& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(name), payload.parsed()});
    };
  }
  std::vector<std::pair<std::string, Json>> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
};

// The plugin host with the given commands; UI work runs where it is handed
// over, blocking work on a pool of its own, as in the program.
class PluginHarness {
 public:
  explicit PluginHarness(PluginCommands commands, bool local_page = true)
      : runtime_(2, 2),
        host_(std::move(commands),
              {[](Job job) { job(); }, [this](Job job) { asio::post(runtime_.blocking(), std::move(job)); }}),
        local_page_(local_page) {}

  Answer call(const std::string& name, Json payload = Json::object(), const std::string& window = "main") {
    std::promise<Answer> promise;
    auto answer = promise.get_future();
    host_.invoke({name, std::move(payload), window, local_page_, std::make_unique<RecordingReply>(std::move(promise))});
    return answer.get();
  }

  // The value of a call that must succeed.
  Json value(const std::string& name, Json payload = Json::object()) {
    const Answer answer = call(name, std::move(payload));
    EXPECT_TRUE(answer.ok) << name << ": " << answer.text;
    return answer.ok ? Json::parse(answer.text) : Json();
  }

 private:
  Runtime runtime_;
  GatedPluginHost host_;
  bool local_page_;
};

}  // namespace pelbrook::testing
