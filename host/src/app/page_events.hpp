#pragma once
// Events from the host to the page. The name and payload travel as arguments
// of a fixed function call, never as script text, so no payload can run code.
//
// Events wait in one queue, in the order they were emitted, and reach the page
// in batches: one script call carries up to a few hundred events, and only a
// few calls are outstanding at a time. The backlog counts what the page has
// not yet taken, which is what a flooding producer waits on.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "ipc/command_result.hpp"
#include "ipc/event_backlog.hpp"

namespace pelbrook {

class PageEvents : public std::enable_shared_from_this<PageEvents> {
 public:
  PageEvents(WebKitWebView* view, std::shared_ptr<EventBacklog> backlog) : view_(view), backlog_(std::move(backlog)) {}

  // Thread-safe: the page is touched only on the main thread.
  void emit(std::string_view event, const WireJson& payload);
  const std::shared_ptr<EventBacklog>& backlog() const { return backlog_; }

 private:
  void pump();  // main thread
  void finished(std::size_t events, std::size_t bytes);

  WebKitWebView* view_;
  std::shared_ptr<EventBacklog> backlog_;
  std::mutex mutex_;
  std::deque<std::string> queue_;
  int calls_out_ = 0;         // script calls the page has not finished
  bool pump_posted_ = false;  // a pump is queued on the main thread
};

// One event as an element of a batch: ["name",payload] as JSON text.
std::string page_event_item(std::string_view event, const WireJson& payload);

}  // namespace pelbrook
