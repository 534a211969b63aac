#include "bridge/output_readers.hpp"

#include <chrono>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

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

// While the page has not taken what it was sent, the reader reads nothing
// more: the worker then blocks on its full pipe, which is where a flood waits.
boost::asio::awaitable<void> wait_for_page(const AppHandle& app) {
  if (!app.backlog || !app.backlog->full()) co_return;
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
  while (!app.backlog->has_room()) {
    timer.expires_after(std::chrono::microseconds(200));
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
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
    raw.reset();
    if (reader.last_line_cut()) {
      const std::string note = cut_note("stderr");
      co_await append_bridge_log_line(*app->runtime, log, note);
    }
    co_await append_bridge_log_line(*app->runtime, log, line);
    {
      std::lock_guard guard(tail->mutex);
      push_stderr_line(tail->tail, line);
    }
    emit_to_page(*app, "bridge_log", Json(std::move(line)));
    co_await wait_for_page(*app);
  }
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
      // A cut frame is no frame; what it answered stays pending.
      handle->note(cut_note("stdout"));
      continue;
    }
    auto frame = deserialize_frame(*line);
    if (!frame) {
      handle->note(concat("[bridge] unparsed line: ", log_safe(*line, kMaxLoggedLineBytes), " (", frame.error(), ")"));
      continue;
    }
    if (auto* event = std::get_if<FrameEvent>(&*frame)) {
      emit_to_page(*app, "bridge_event", bridge_event_payload(*event));
      co_await wait_for_page(*app);
      continue;
    }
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
  co_await run_worker_exit(*app, *handle, pending, stderr_done, *tail);
}

}  // namespace pelbrook
