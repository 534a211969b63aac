#pragma once
// What a command gets as `app`: the folders of this application, a way to send
// events to the page of the calling window, and the runtime it runs on.
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/command_result.hpp"
#include "ipc/event_backlog.hpp"
#include "runtime/runtime.hpp"

namespace pelbrook {

using EventSink = std::function<void(std::string_view event, const WireJson& payload)>;

struct AppHandle {
  std::string identifier;    // names the data and log folders
  std::string window_label;  // the calling window
  EventSink emit;            // events to the page; safe from any thread
  // What `emit` has not yet handed to the page; none when it hands on at once.
  std::shared_ptr<const EventBacklog> backlog;
  Runtime* runtime = nullptr;

  std::expected<std::filesystem::path, std::string> data_dir() const;
  std::expected<std::filesystem::path, std::string> log_dir() const;
  std::optional<std::filesystem::path> resource_dir() const;
};

}  // namespace pelbrook
