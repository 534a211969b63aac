/*
 * Keeps one echo worker as a child process and talks to it in JSON lines over two pipes, all on
 * the calling thread. The measuring functions build each request as text, write it whole, then
 * read lines back and count them or match them by id. They share the worker's read buffer, so each
 * one reads every line it caused, the final answer included, before the next may start.
 */
#include "raw_pipe_loop.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

extern char** environ;

namespace pelbrook::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::string echo_request(std::size_t id) {
  return "{\"id\":" + std::to_string(id) + ",\"method\":\"echo\",\"params\":{\"n\":" + std::to_string(id) + "}}\n";
}

// The id of a response line, found by its text alone.
std::size_t id_in(std::string_view line) {
  // The searched text is five characters long, so the digits begin at at + 5; strtoull stops at
  // the first character that is not a digit.
  const auto at = line.find("\"id\":");
  return std::strtoull(line.data() + at + 5, nullptr, 10);
}

}  // namespace

RawWorker::RawWorker(const std::string& script) {
  int input[2], output[2];
  // Close-on-exec: a worker the host starts later must not hold these pipes open.
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  ::posix_spawn_file_actions_addclose(&actions, input[1]);
  ::posix_spawn_file_actions_addclose(&actions, output[0]);
  std::string node = "node";
  std::string path = script;
  char* argv[] = {node.data(), path.data(), nullptr};
  if (::posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ) != 0) throw std::runtime_error("spawn");
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  in_ = input[1];
  out_ = output[0];
}

// Closing in_ gives the worker end of input; waitpid then blocks until it has exited, so this
// relies on the worker leaving at that point.
RawWorker::~RawWorker() {
  ::close(in_);
  ::close(out_);
  int status;
  ::waitpid(pid_, &status, 0);
}

void RawWorker::write_line(const std::string& line) {
  std::string_view rest = line;
  // A pipe may accept only part of a line, so the rest is offered again until nothing is left.
  while (!rest.empty()) {
    const ssize_t written = ::write(in_, rest.data(), rest.size());
    if (written <= 0) throw std::runtime_error("write");
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The view points into buffer_ and holds only until the next call, which may erase or reallocate
// it.
std::string_view RawWorker::read_line() {
  for (;;) {
    if (const auto end = buffer_.find('\n', start_); end != std::string::npos) {
      std::string_view line(buffer_.data() + start_, end - start_);
      start_ = end + 1;
      return line;
    }
    // Consumed lines are dropped only once no complete line is left, so many short lines share one
    // erase.
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t held = buffer_.size();
    buffer_.resize(held + 65536);
    const ssize_t read = ::read(out_, buffer_.data() + held, 65536);
    if (read <= 0) throw std::runtime_error("the echo worker ended");
    buffer_.resize(held + static_cast<std::size_t>(read));
  }
}

// Keeps a fixed number of requests open: with 64 in flight, ids 1 to 64 go out at once and id 65
// follows the first answer.
RunFigures raw_round_trips(RawWorker& worker, std::size_t in_flight, std::size_t total) {
  std::unordered_map<std::size_t, Clock::time_point> sent_at;
  std::vector<double> round_trips;
  round_trips.reserve(total);
  std::size_t next = 1;
  const auto send = [&] {
    sent_at[next] = Clock::now();
    worker.write_line(echo_request(next++));
  };
  const auto start = Clock::now();
  while (next <= std::min(in_flight, total)) send();
  while (round_trips.size() < total) {
    const std::size_t id = id_in(worker.read_line());
    round_trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent_at[id]).count());
    sent_at.erase(id);
    if (next <= total) send();
  }
  return figures_of(std::move(round_trips), total, Clock::now() - start);
}

std::string burst_request(std::size_t events) {
  return "{\"id\":1,\"method\":\"burst\",\"params\":{\"count\":" + std::to_string(events) + "}}\n";
}

double raw_events_per_second(RawWorker& worker, std::size_t events) {
  const auto start = Clock::now();
  worker.write_line(burst_request(events));
  // One line more than the events: the answer to the burst ends it and must not stay behind for
  // the next reader.
  for (std::size_t line = 0; line <= events; ++line) worker.read_line();
  return figures_of({}, events, Clock::now() - start).per_second;
}

double raw_flood_per_second(RawWorker& worker, std::size_t events, PageStandIn& page) {
  const auto start = Clock::now();
  worker.write_line(burst_request(events));
  for (std::size_t line = 0; line < events; ++line) {
    page.push(std::string(worker.read_line()));
    // While this thread waits, nobody empties the pipe, so a full pipe holds the worker back too.
    if (page.backlog() && page.backlog()->full()) page.wait_for_room();
  }
  worker.read_line();  // the answer
  while (page.taken() < events) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return figures_of({}, events, Clock::now() - start).per_second;
}

}  // namespace pelbrook::bench
