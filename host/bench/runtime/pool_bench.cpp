// The hop of a page call onto the task pool, timed call by call: a "page"
// thread sends calls over a socket pair to a reader thread, as the page
// channel does; the reader hands each to the dispatcher, whose task runs the
// trivial command `app_data_dir` on the task pool and writes the reply from
// there. The baseline is the same answer worked out and sent by the reader
// itself (as a command run by the caller is). 1 and 64 calls in flight, in pairs whose
// order alternates; medians of the runs. Usage: pool_bench [calls] [rounds]
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "commands/dispatcher.hpp"
#include "commands/native_commands.hpp"
#include "ipc/managed_state.hpp"
#include "platform/path_text.hpp"

namespace pelbrook::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Message {
  std::uint64_t seq;
  std::uint32_t size;  // of the reply text that follows (replies only)
};

void write_all(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written <= 0) throw std::runtime_error("write");
    at += written;
    size -= static_cast<std::size_t>(written);
  }
}

bool read_all(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t read = ::read(fd, at, size);
    if (read <= 0) return false;
    at += read;
    size -= static_cast<std::size_t>(read);
  }
  return true;
}

// Replies go back on the host's end under one lock, from whichever thread answers.
// Tasks may still be ending after their reply has arrived, so they share it.
struct HostEnd {
  explicit HostEnd(int end) : fd(end) {}
  ~HostEnd() { ::close(fd); }
  int fd;
  std::mutex write_lock;
  void send(std::uint64_t seq, const std::string& text) {
    std::lock_guard lock(write_lock);
    const Message header{seq, static_cast<std::uint32_t>(text.size())};
    write_all(fd, &header, sizeof header);
    write_all(fd, text.data(), text.size());
  }
};

class SocketReply : public Reply {
 public:
  SocketReply(std::shared_ptr<HostEnd> end, std::uint64_t seq) : end_(std::move(end)), seq_(seq) {}
  void resolve(std::string json_text) override { end_->send(seq_, json_text); }
  void reject(std::string message) override { end_->send(seq_, message); }

 private:
  std::shared_ptr<HostEnd> end_;
  std::uint64_t seq_;
};

enum class Mode { pool, direct };

struct Figures {
  double per_second = 0, median_us = 0, p99_us = 0;
};

// One run: `total` calls, `in_flight` at a time, each timed from its send to its reply.
Figures run(Runtime& runtime, Dispatcher& dispatcher, Mode mode, std::size_t in_flight, std::size_t total) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) throw std::runtime_error("socketpair");
  auto app = std::make_shared<AppHandle>();
  app->identifier = "com.pelbrook.bench";
  app->runtime = &runtime;
  auto state = std::make_shared<ManagedState>();
  auto host = std::make_shared<HostEnd>(ends[1]);
  // The same answer, worked out by the reader itself.
  const auto direct_text = [&app] { return Json(path_text(*app->data_dir())).dump(); };
  std::thread reader([&] {
    Message call{};
    while (read_all(host->fd, &call, sizeof call)) {
      if (mode == Mode::direct) {
        host->send(call.seq, direct_text());
        continue;
      }
      CommandCall command{"app_data_dir", Json::object(), app, state, std::make_unique<SocketReply>(host, call.seq)};
      if (!dispatcher.handle_invoke(command)) throw std::runtime_error("no such command");
    }
  });

  std::vector<Clock::time_point> sent(total);
  std::vector<double> round_trips;
  round_trips.reserve(total);
  std::size_t next = 0;
  const auto send = [&] {
    sent[next] = Clock::now();
    const Message call{next++, 0};
    write_all(ends[0], &call, sizeof call);
  };
  const auto start = Clock::now();
  while (next < std::min(in_flight, total)) send();
  std::string text;
  while (round_trips.size() < total) {
    Message reply{};
    if (!read_all(ends[0], &reply, sizeof reply)) throw std::runtime_error("read");
    text.resize(reply.size);
    if (!read_all(ends[0], text.data(), reply.size)) throw std::runtime_error("read");
    round_trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent[reply.seq]).count());
    if (next < total) send();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::shutdown(ends[0], SHUT_WR);
  reader.join();
  ::close(ends[0]);
  std::sort(round_trips.begin(), round_trips.end());
  const auto at = [&](double share) {
    return round_trips[std::min(round_trips.size() - 1, static_cast<std::size_t>(share * round_trips.size()))];
  };
  return {static_cast<double>(total) / seconds, at(0.5), at(0.99)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace
}  // namespace pelbrook::bench

int main(int argc, char** argv) {
  using namespace pelbrook;
  using namespace pelbrook::bench;
  const std::size_t calls = argc > 1 ? std::stoul(argv[1]) : 20000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
  const auto data = std::filesystem::temp_directory_path() / "pelbrook-pool-bench";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  Runtime runtime(2, 8);  // as the program has
  Dispatcher dispatcher(runtime, native_commands());
  run(runtime, dispatcher, Mode::pool, 8, 2000);  // warm-up
  run(runtime, dispatcher, Mode::direct, 8, 2000);

  std::printf(
      "pool: app_data_dir through the task pool beside a reply from the reading thread, %zu calls per run, "
      "medians of %d runs\n",
      calls, rounds);
  std::printf("                             pool       direct   pool/direct\n");
  for (const std::size_t in_flight : {std::size_t(1), std::size_t(64)}) {
    std::vector<Figures> pool, direct;
    for (int round = 0; round < rounds; ++round) {
      const bool pool_first = round % 2 == 0;
      if (pool_first) pool.push_back(run(runtime, dispatcher, Mode::pool, in_flight, calls));
      direct.push_back(run(runtime, dispatcher, Mode::direct, in_flight, calls));
      if (!pool_first) pool.push_back(run(runtime, dispatcher, Mode::pool, in_flight, calls));
    }
    const auto row = [&](const char* label, double Figures::*field) {
      std::vector<double> p, d;
      for (const Figures& f : pool) p.push_back(f.*field);
      for (const Figures& f : direct) d.push_back(f.*field);
      std::printf("%s %10.1f %12.1f   %6.2f\n", label, median(p), median(d), median(p) / median(d));
    };
    std::printf("%3zu in flight\n", in_flight);
    row("  calls/s                 ", &Figures::per_second);
    row("  median per call (us)    ", &Figures::median_us);
    row("  p99 per call (us)       ", &Figures::p99_us);
  }
  std::filesystem::remove_all(data);
  return 0;
}
