#pragma once
// A way to run one native command in tests: call it as the page would and
// wait for its one reply.
#include <future>
#include <memory>
#include <string>

#include "commands/dispatcher.hpp"
#include "commands/native_commands.hpp"

namespace pelbrook::testing {

struct Answer {
  bool ok;
  std::string text;  // compact JSON on success, the error text on failure
  int replies;       // how many replies the call received
};

class RecordingReply : public Reply {
 public:
  explicit RecordingReply(std::promise<Answer> promise) : promise_(std::move(promise)) {}
  void resolve(std::string json_text) override { finish(true, std::move(json_text)); }
  void reject(std::string message) override { finish(false, std::move(message)); }

 private:
  void finish(bool ok, std::string text) {
    if (++replies_ == 1) promise_.set_value({ok, std::move(text), replies_});
  }
  std::promise<Answer> promise_;
  int replies_ = 0;
};

class CommandHarness {
 public:
  explicit CommandHarness(std::vector<CommandEntry> commands = native_commands())
      : runtime_(4, 4), dispatcher_(runtime_, std::move(commands)) {
    app_ = std::make_shared<AppHandle>();
    app_->identifier = "com.pelbrook.desktop";
    app_->window_label = "main";
    app_->runtime = &runtime_;
    app_->emit = [](std::string_view, const WireJson&) {};
    state_ = std::make_shared<ManagedState>();
  }

  // Returns nullopt-equivalent (replies == 0) when the name is unknown.
  Answer call(const std::string& name, Payload payload = Json::object()) {
    std::promise<Answer> promise;
    auto future = promise.get_future();
    CommandCall call{name, std::move(payload), app_, state_, std::make_unique<RecordingReply>(std::move(promise))};
    if (!dispatcher_.handle_invoke(call)) return {false, command_not_found_text(name), 0};
    return future.get();
  }

  AppHandle& app() { return *app_; }
  ManagedState& state() { return *state_; }
  Runtime& runtime() { return runtime_; }

 private:
  Runtime runtime_;
  Dispatcher dispatcher_;
  std::shared_ptr<AppHandle> app_;
  std::shared_ptr<ManagedState> state_;
};

}  // namespace pelbrook::testing
