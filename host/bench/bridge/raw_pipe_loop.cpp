#include "raw_pipe_loop.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

extern char** environ;

namespace pelbrook::bench {
namespace {

using Clock = std::chrono::steady_clock;

class RawWorker {
 public:
  explicit RawWorker(const std::string& script) {
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe");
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
  ~RawWorker() {
    ::close(in_);
    ::close(out_);
    int status;
    ::waitpid(pid_, &status, 0);
  }

  void write_line(const std::string& line) {
    std::string_view rest = line;
    while (!rest.empty()) {
      const ssize_t written = ::write(in_, rest.data(), rest.size());
      if (written <= 0) throw std::runtime_error("write");
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // The next line, without its line feed.
  std::string_view read_line() {
    for (;;) {
      if (const auto end = buffer_.find('\n', start_); end != std::string::npos) {
        std::string_view line(buffer_.data() + start_, end - start_);
        start_ = end + 1;
        return line;
      }
      buffer_.erase(0, start_);
      start_ = 0;
      const std::size_t held = buffer_.size();
      buffer_.resize(held + 65536);
      const ssize_t read = ::read(out_, buffer_.data() + held, 65536);
      if (read <= 0) throw std::runtime_error("read");
      buffer_.resize(held + static_cast<std::size_t>(read));
    }
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::size_t start_ = 0;
};

std::string echo_request(std::size_t id) {
  return "{\"id\":" + std::to_string(id) + ",\"method\":\"echo\",\"params\":{\"n\":" + std::to_string(id) + "}}\n";
}

// The id of a response line, found by its text alone.
std::size_t id_in(std::string_view line) {
  const auto at = line.find("\"id\":");
  return std::strtoull(line.data() + at + 5, nullptr, 10);
}

// The worker up and answering before any clock starts, as the host's worker
// is by the time it is measured: node's start is no part of a round trip.
void warm_up(RawWorker& worker) {
  worker.write_line(echo_request(0));
  (void)worker.read_line();
}

}  // namespace

RunFigures raw_round_trips(const std::string& worker_script, std::size_t in_flight, std::size_t total) {
  RawWorker worker(worker_script);
  warm_up(worker);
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

double raw_events_per_second(const std::string& worker_script, std::size_t events) {
  RawWorker worker(worker_script);
  warm_up(worker);
  const auto start = Clock::now();
  worker.write_line("{\"id\":1,\"method\":\"burst\",\"params\":{\"count\":" + std::to_string(events) + "}}\n");
  for (std::size_t line = 0; line <= events; ++line) worker.read_line();
  return figures_of({}, events, Clock::now() - start).per_second;
}

}  // namespace pelbrook::bench
