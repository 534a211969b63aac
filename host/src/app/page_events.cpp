/*
 * Turns each event into JSON text and hands it to the web view in batches. emit may run on any
 * thread: it queues the text under the mutex and posts pump to the main thread, unless one is
 * pending or kCallsOut calls are open. pump drains the queue into script calls; each call's
 * completion runs finished, which frees its place and pumps again if events wait. pump_posted_
 * keeps a second pump from being scheduled while one is pending or running.
 */
#include "app/page_events.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/ui_thread.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kBatchEvents = 512;
constexpr std::size_t kBatchBytes = 1024 * 1024;
constexpr int kCallsOut = 4;

struct CallDone {
  std::shared_ptr<PageEvents> events;
  std::size_t count = 0, bytes = 0;
};

// Event names are the host's own words, which need no escapes.
bool is_plain_name(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '|';
  });
}

}  // namespace

std::string page_event_item(std::string_view event, const WireJson& payload) {
  std::string item;
  item.reserve(event.size() + 6 + (payload.json() ? 64 : 0));
  item += '[';
  if (is_plain_name(event)) {
    item.append("\"").append(event).append("\"");
  } else {
    item += Json(std::string(event)).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  item += ',';
  payload.dump_to(item, /*replace_invalid_utf8=*/true);
  item += ']';
  return item;
}

void PageEvents::emit(std::string_view event, const WireJson& payload) {
  std::string item = page_event_item(event, payload);
  // Counted before the item is queued, so the backlog cannot see an event taken before it was
  // sent.
  if (backlog_) backlog_->sent(item.size());
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
    // At the call limit nothing is posted, because finished starts the next pump when a call
    // returns.
    if (!pump_posted_ && calls_out_ < kCallsOut) post = pump_posted_ = true;
  }
  if (post) run_on_ui([self = shared_from_this()] { self->pump(); });
}

void PageEvents::pump() {
  for (;;) {
    std::string batch = "[";
    std::size_t count = 0, bytes = 0;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || calls_out_ >= kCallsOut) {
        // Cleared under the same lock that found no work: an emit that queues right after sees
        // false and posts a new pump, so its event is not left waiting.
        pump_posted_ = false;
        return;
      }
      // The size is tested before an item is added, so a batch can pass kBatchBytes by its last
      // item, and a single larger event still goes out.
      while (!queue_.empty() && count < kBatchEvents && batch.size() < kBatchBytes) {
        if (count > 0) batch += ',';
        bytes += queue_.front().size();
        batch += queue_.front();
        queue_.pop_front();
        ++count;
      }
      ++calls_out_;
    }
    batch += ']';
    // Holds a shared_ptr so that this object outlives the call; the completion callback takes
    // ownership back and deletes it.
    auto* done = new CallDone{shared_from_this(), count, bytes};
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "batch", "s", batch.c_str());
    static constexpr char kDispatch[] =
        "if (typeof window.__pelbrookDispatch === 'function') "
        "for (const [name, payload] of JSON.parse(batch)) window.__pelbrookDispatch(name, payload);";
    webkit_web_view_call_async_javascript_function(
        view_, kDispatch, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<CallDone> call(static_cast<CallDone*>(data));
          GError* error = nullptr;
          if (JSCValue* value =
                  webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
            g_object_unref(value);
          }
          g_clear_error(&error);  // a page that failed an event has still taken it
          call->events->finished(call->count, call->bytes);
        },
        done);
  }
}

void PageEvents::finished(std::size_t events, std::size_t bytes) {
  if (backlog_) backlog_->taken(events, bytes);
  {
    std::lock_guard lock(mutex_);
    --calls_out_;
    if (pump_posted_ || queue_.empty()) return;
    pump_posted_ = true;
  }
  pump();  // already on the main thread
}

}  // namespace pelbrook
