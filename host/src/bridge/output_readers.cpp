/*
 * Two coroutines drain a worker's pipes line by line until the stream ends or fails. The stderr
 * one sends its lines to the log, the tail and the page, then passes the log on through a one-shot
 * channel. The stdout one sorts its lines: events go to the page, while replies and failures
 * finish the waiting request with the same id. Both stop reading while the page is behind, and the
 * stdout one starts the exit handling once its pipe is done.
 */
#include "bridge/output_readers.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "bridge/frame_scan.hpp"
#include "bridge/line_protocol.hpp"
#include "bridge/line_reader.hpp"
#include "bridge/log_text.hpp"
#include "bridge/worker_exit.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// A page that cannot take the event does not stop the worker's output.
void emit_to_page(const AppHandle& app, std::string_view event, const WireJson& payload) {
  if (!app.emit) return;
  try {
    app.emit(event, payload);
  } catch (const std::exception&) {
  }
}

bool page_is_behind(const AppHandle& app) { return app.backlog && app.backlog->full(); }

// While the page has not taken what it was sent, the reader reads nothing
// more: the worker then blocks on its full pipe, which is where a flood waits.
// The page's side wakes the reader once it has made room.
boost::asio::awaitable<void> wait_for_page(const AppHandle& app) {
  // Needs a backlog: callers ask `page_is_behind` first, which is false without one.
  co_await boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void()>(
      [&app](auto handler) {
        // Posting the handler keeps the reader from resuming inside the call that reports the
        // room.
        app.backlog->when_room([handler = std::move(handler)]() mutable { boost::asio::post(std::move(handler)); });
      },
      boost::asio::use_awaitable);
}

std::string cut_note(std::string_view stream) {
  return concat("[bridge] a ", stream, " line longer than ", kMaxLineBytes,
                " bytes was cut there; the rest of it is dropped");
}

// Completes the request with that id; an id nobody waits for is dropped.
boost::asio::awaitable<void> complete_request(PendingRequests& pending, std::uint64_t id, ReplyOutcome& outcome) {
  auto requests = co_await pending.lock();
  auto found = requests->find(id);
  if (found == requests->end()) co_return;
  // The sender is taken out and its entry erased before sending, so a second reply with the same
  // id finds nothing. If the receiver has given up, `send` returns false and the outcome is
  // dropped.
  OneShotSender<ReplyOutcome> slot = std::move(found->second);
  requests->erase(found);
  slot.send(std::move(outcome));
}

}  // namespace

boost::asio::awaitable<void> run_stderr_reader(std::shared_ptr<const AppHandle> app,
                                               boost::asio::posix::stream_descriptor pipe, WorkerLog log,
                                               std::shared_ptr<SharedStderrTail> tail, OneShotSender<WorkerLog> done) {
  LineReader reader(pipe);
  while (std::optional<std::string> raw = co_await reader.next_line()) {
    std::string line = log_safe(*raw, kMaxLoggedLineBytes);
    // A raw line may hold up to 64 MiB, so it is freed before the waits below, which can last as
    // long as the page is behind.
    raw.reset();
    if (reader.last_line_cut()) {
      const std::string note = cut_note("stderr");
      co_await append_bridge_log_line(*app->runtime, log, note);
    }
    co_await append_bridge_log_line(*app->runtime, log, line);
    {
      // The guard's block ends before the next suspension: a mutex held across one could be
      // unlocked on another thread.
      std::lock_guard guard(tail->mutex);
      push_stderr_line(tail->tail, line);
    }
    // The line is moved away here, so the log and the tail must have had it before.
    emit_to_page(*app, "bridge_log", Json(std::move(line)));
    if (page_is_behind(*app)) co_await wait_for_page(*app);
  }
  // Reached after a read failure as well as an ordinary end, so the receiver gets the log either
  // way.
  done.send(std::move(log));
}

boost::asio::awaitable<void> run_stdout_reader(std::shared_ptr<const AppHandle> app,
                                               boost::asio::posix::stream_descriptor pipe,
                                               std::shared_ptr<PendingRequests> pending,
                                               std::shared_ptr<BridgeHandle> handle,
                                               OneShotReceiver<WorkerLog> stderr_done,
                                               std::shared_ptr<SharedStderrTail> tail) {
  LineReader reader(pipe);
  while (std::optional<std::string> line = co_await reader.next_line()) {
    if (reader.last_line_cut()) {
      // A cut frame is no frame; the request it answered is told so.
      handle->note(cut_note("stdout"));
      // Only the head of the line is at hand, so the id is looked for there; if found, the request
      // fails now rather than waiting for an answer that was dropped.
      if (const std::optional<std::uint64_t> id = reply_id_of_head(*line)) {
        ReplyOutcome outcome =
            fail(concat("the worker's answer was longer than ", kMaxLineBytes, " bytes and was dropped"));
        co_await complete_request(*pending, *id, outcome);
      }
      continue;
    }
    // An event recognised from its text goes to the page without being decoded into a frame; one
    // that is not recognised here can still come out of `deserialize_frame` as an event below.
    if (std::optional<JsonText> payload = event_line_payload(*line)) {
      emit_to_page(*app, "bridge_event", WireJson(std::move(*payload)));
      if (page_is_behind(*app)) co_await wait_for_page(*app);
      continue;
    }
    auto frame = deserialize_frame(*line);
    if (!frame) {
      handle->note(concat("[bridge] unparsed line: ", log_safe(*line, kMaxLoggedLineBytes), " (", frame.error(), ")"));
      continue;
    }
    if (auto* event = std::get_if<FrameEvent>(&*frame)) {
      emit_to_page(*app, "bridge_event", bridge_event_payload(*event));
      if (page_is_behind(*app)) co_await wait_for_page(*app);
      continue;
    }
    // Stays empty when the frame's id is no unsigned integer, such as "7" or -1; the outcome then
    // reaches no request.
    std::optional<std::uint64_t> id;
    ReplyOutcome outcome;
    if (auto* response = std::get_if<FrameResponse>(&*frame)) {
      id = request_id_of(response->id);
      outcome = std::move(response->result);
    } else {
      auto& error = std::get<FrameError>(*frame);
      id = request_id_of(error.id);
      outcome = std::unexpected(std::move(error.message));
    }
    if (id) co_await complete_request(*pending, *id, outcome);
  }
  if (reader.failure()) handle->note(concat("[bridge] stdout read failed: ", os_error_text(reader.failure().value())));
  // Runs after the last line is handled, so replies already in the pipe complete their requests
  // before the exit handling sees `pending`.
  co_await run_worker_exit(*app, *handle, pending, stderr_done, *tail);
}

}  // namespace pelbrook
