// Measures the bridge against its baseline in the same run: round trips of
// bridge_request from inside the host (1 and 64 in flight) and events relayed
// to the event sink, beside the same echo worker driven over raw pipes; and a
// flood of events through a queue toward a page stand-in, bounded as the
// program bounds it, beside the same queue unbounded and the raw pipes feeding
// the same page: events per second until the page has taken the last one, and
// peak memory. Both sides keep one warm worker; each figure is the median of
// several runs taken in pairs whose order alternates.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "bridge/bridge_handle.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/control_commands.hpp"
#include "latency_stats.hpp"
#include "page_stand_in.hpp"
#include "raw_pipe_loop.hpp"

namespace pelbrook::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Host {
  // As many task and blocking threads as the program has (BENCH_THREADS
  // overrides the task threads).
  Host() : runtime(task_threads(), 8) {
    app = std::make_shared<AppHandle>();
    app->identifier = "com.pelbrook.bench";
    app->runtime = &runtime;
    app->emit = [this](std::string_view name, const WireJson& payload) {
      if (name != "bridge_event") return;
      events.fetch_add(1, std::memory_order_relaxed);
      if (page) page->push(payload.dump(true));
    };
    handle = create_bridge_handle();
    handle->note = [](std::string_view) {};
  }
  static unsigned task_threads() {
    if (const char* threads = std::getenv("BENCH_THREADS")) return static_cast<unsigned>(std::stoul(threads));
    return 2;
  }
  ~Host() {
    auto stop = asio::co_spawn(runtime.tasks(), shutdown_bridge(*handle), asio::use_future);
    stop.get();
    runtime.join();
  }

  Runtime runtime;
  std::shared_ptr<AppHandle> app;
  std::shared_ptr<BridgeHandle> handle;
  std::atomic<std::uint64_t> events{0};
  std::unique_ptr<PageStandIn> page;  // events go on to it while set
};

// The process's peak resident memory since the last reset, in MiB.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peak_memory_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

struct FloodFigures {
  double per_second = 0;
  double peak_mib = 0;
};

constexpr std::chrono::milliseconds kPageBusy{1000};

// A burst relayed to the page stand-in, timed until it has taken the last event.
FloodFigures host_flood(Host& host, std::size_t events, bool bounded) {
  host.page = std::make_unique<PageStandIn>(
      bounded ? std::make_shared<EventBacklog>(kPageBacklogEvents, kPageBacklogBytes) : nullptr, kPageBusy);
  host.app->backlog = host.page->backlog();
  host.events = 0;
  reset_peak_memory();
  const std::shared_ptr<const AppHandle> app = host.app;
  const std::string method = "burst";
  const std::optional<Json> params = Json{{"count", events}};
  const auto start = Clock::now();
  auto reply = asio::co_spawn(host.runtime.tasks(), bridge_request(app, host.handle, method, params), asio::use_future);
  if (!reply.get()) throw std::runtime_error("burst failed");
  while (host.page->taken() < events) std::this_thread::sleep_for(std::chrono::microseconds(100));
  FloodFigures figures{static_cast<double>(events) / std::chrono::duration<double>(Clock::now() - start).count(),
                       peak_memory_mib()};
  host.app->backlog = nullptr;
  host.page.reset();
  return figures;
}

FloodFigures raw_flood(RawWorker& worker, std::size_t events) {
  PageStandIn page(std::make_shared<EventBacklog>(kPageBacklogEvents, kPageBacklogBytes), kPageBusy);
  reset_peak_memory();
  const double per_second = raw_flood_per_second(worker, events, page);
  return {per_second, peak_memory_mib()};
}

asio::awaitable<void> requester(Host& host, std::size_t count, std::size_t first, std::vector<double>& round_trips) {
  const std::shared_ptr<const AppHandle> app = host.app;
  const std::string method = "echo";
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<Json> params = Json{{"n", first + i}};
    const auto start = Clock::now();
    const CommandResult result = co_await bridge_request(app, host.handle, method, params);
    round_trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!result) throw std::runtime_error(result.error());
  }
}

RunFigures host_round_trips(Host& host, std::size_t in_flight, std::size_t total) {
  std::vector<std::vector<double>> per_task(in_flight);
  std::vector<std::future<void>> done;
  const std::size_t each = total / in_flight;
  const auto start = Clock::now();
  for (std::size_t k = 0; k < in_flight; ++k) {
    done.push_back(
        asio::co_spawn(host.runtime.tasks(), requester(host, each, k * each, per_task[k]), asio::use_future));
  }
  for (auto& task : done) task.get();
  const auto elapsed = Clock::now() - start;
  std::vector<double> all;
  for (auto& round_trips : per_task) all.insert(all.end(), round_trips.begin(), round_trips.end());
  return figures_of(std::move(all), each * in_flight, elapsed);
}

double host_events_per_second(Host& host, std::size_t events) {
  host.events = 0;
  const std::shared_ptr<const AppHandle> app = host.app;
  const std::string method = "burst";
  const std::optional<Json> params = Json{{"count", events}};
  const auto start = Clock::now();
  // The answer follows the events on the same stream, so all have been relayed by then.
  auto reply = asio::co_spawn(host.runtime.tasks(), bridge_request(app, host.handle, method, params), asio::use_future);
  if (!reply.get()) throw std::runtime_error("burst failed");
  const auto elapsed = Clock::now() - start;
  if (host.events != events) throw std::runtime_error("events went missing");
  return static_cast<double>(events) / std::chrono::duration<double>(elapsed).count();
}

constexpr int kRounds = 5;       // pairs per figure
constexpr int kFloodRounds = 3;  // the flood is long; fewer of them

// Runs each side once per round, the first side alternating.
template <class First, class Second>
void interleave(int rounds, First first, Second second) {
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      first();
      second();
    } else {
      second();
      first();
    }
  }
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class Figures, class Field>
double median_of(const std::vector<Figures>& runs, Field field) {
  std::vector<double> values;
  for (const Figures& run : runs) values.push_back(run.*field);
  return median_of(std::move(values));
}

void print_round_trips(std::size_t in_flight, const std::vector<RunFigures>& host, const std::vector<RunFigures>& raw) {
  const auto row = [&](const char* label, double RunFigures::*field) {
    const double hosted = median_of(host, field), direct = median_of(raw, field);
    std::printf("%s %12.1f %12.1f   %5.2f\n", label, hosted, direct, hosted / direct);
  };
  std::printf("%3zu in flight\n", in_flight);
  row("   requests/s            ", &RunFigures::per_second);
  row("   median per call (us)  ", &RunFigures::median_us);
  row("   p99 per call (us)     ", &RunFigures::p99_us);
}

int run(const std::string& script, std::size_t requests, std::size_t events, std::size_t flood) {
  Host host;
  RawWorker raw_worker(script);
  host_round_trips(host, 8, 4000);  // starts the worker and warms both sides up
  raw_round_trips(raw_worker, 8, 4000);

  std::printf("bridge: echo worker %s, %u task threads, %zu requests per run, %zu events; medians of %d runs\n",
              script.c_str(), Host::task_threads(), requests, events, kRounds);
  std::printf("                           host (bridge_request)  raw pipes   host/raw\n");
  for (const std::size_t in_flight : {std::size_t(1), std::size_t(64)}) {
    std::vector<RunFigures> hosted, raw;
    interleave(
        kRounds, [&] { hosted.push_back(host_round_trips(host, in_flight, requests)); },
        [&] { raw.push_back(raw_round_trips(raw_worker, in_flight, requests)); });
    print_round_trips(in_flight, hosted, raw);
  }
  std::vector<double> hosted_events, raw_events;
  interleave(
      kRounds, [&] { hosted_events.push_back(host_events_per_second(host, events)); },
      [&] { raw_events.push_back(raw_events_per_second(raw_worker, events)); });
  const double hosted_rate = median_of(hosted_events), raw_rate = median_of(raw_events);
  std::printf("events relayed events/s   %12.0f %12.0f   %5.2f\n", hosted_rate, raw_rate, hosted_rate / raw_rate);

  std::vector<FloodFigures> bounded, unbounded, raw;
  for (int round = 0; round < kFloodRounds; ++round) {
    // Each of the three goes first once.
    const std::function<void()> runs[] = {[&] { bounded.push_back(host_flood(host, flood, true)); },
                                          [&] { unbounded.push_back(host_flood(host, flood, false)); },
                                          [&] { raw.push_back(raw_flood(raw_worker, flood)); }};
    for (int k = 0; k < 3; ++k) runs[(round + k) % 3]();
  }
  std::printf("\nflood of %zu events to a page stand-in (busy for its first %lld ms on every side); medians of %d\n",
              flood, static_cast<long long>(kPageBusy.count()), kFloodRounds);
  std::printf("                   host (bounded)   host (unbounded)   raw pipes (bounded)\n");
  std::printf("events/s           %14.0f   %16.0f   %19.0f\n", median_of(bounded, &FloodFigures::per_second),
              median_of(unbounded, &FloodFigures::per_second), median_of(raw, &FloodFigures::per_second));
  std::printf("peak memory (MiB)  %14.1f   %16.1f   %19.1f\n", median_of(bounded, &FloodFigures::peak_mib),
              median_of(unbounded, &FloodFigures::peak_mib), median_of(raw, &FloodFigures::peak_mib));
  return 0;
}

}  // namespace
}  // namespace pelbrook::bench

int main(int argc, char** argv) {
  using namespace pelbrook::bench;
  // The worker runs from other folders than this one: its path is made absolute.
  const std::string script = std::filesystem::absolute(argc > 1 ? argv[1] : BENCH_ECHO_WORKER).string();
  const std::size_t requests = argc > 2 ? std::stoul(argv[2]) : 10000;
  const std::size_t events = argc > 3 ? std::stoul(argv[3]) : 200000;
  const std::size_t flood = argc > 4 ? std::stoul(argv[4]) : 2000000;
  const auto state = std::filesystem::temp_directory_path() / "pelbrook-bridge-bench";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  ::setenv("PELBROOK_BRIDGE_CMD", ("node " + script).c_str(), 1);
  int status = 1;
  try {
    status = run(script, requests, events, flood);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bridge bench: %s\n", error.what());
  }
  std::filesystem::remove_all(state);
  return status;
}
