// Measures the bridge against its baseline in the same run: round trips of
// bridge_request from inside the host (1 and 64 in flight) and events relayed
// to the event sink, beside the same echo worker driven over raw pipes; and a
// flood of events through a queue toward a page stand-in, bounded as the
// program bounds it, beside the same queue unbounded and the raw pipes: events
// per second until the page has taken the last one, and peak memory.
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
  // As many task threads as the program has (BENCH_THREADS overrides it).
  Host() : runtime(task_threads(), 2) {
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
    return std::max(2u, std::thread::hardware_concurrency());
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

FloodFigures raw_flood(const std::string& script, std::size_t events) {
  reset_peak_memory();
  const double per_second = raw_events_per_second(script, events);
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

void print_round_trips(std::size_t in_flight, const RunFigures& host, const RunFigures& raw) {
  std::printf("%3zu in flight  requests/s   %12.0f %12.0f   %5.2f\n", in_flight, host.per_second, raw.per_second,
              host.per_second / raw.per_second);
  std::printf("               median (us)  %12.1f %12.1f   %5.2f\n", host.median_us, raw.median_us,
              host.median_us / raw.median_us);
  std::printf("               p99 (us)     %12.1f %12.1f   %5.2f\n", host.p99_us, raw.p99_us, host.p99_us / raw.p99_us);
}

}  // namespace
}  // namespace pelbrook::bench

int main(int argc, char** argv) {
  using namespace pelbrook::bench;
  const std::string script = argc > 1 ? argv[1] : BENCH_ECHO_WORKER;
  const std::size_t requests = argc > 2 ? std::stoul(argv[2]) : 20000;
  const std::size_t events = argc > 3 ? std::stoul(argv[3]) : 200000;
  const std::size_t flood = argc > 4 ? std::stoul(argv[4]) : 2000000;
  const auto state = std::filesystem::temp_directory_path() / "pelbrook-bridge-bench";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  ::setenv("PELBROOK_BRIDGE_CMD", ("node " + script).c_str(), 1);

  Host host;
  host_round_trips(host, 8, 4000);  // starts the worker and warms both sides up
  raw_round_trips(script, 8, 4000);

  std::printf("bridge: echo worker %s, %zu requests per run, %zu events\n", script.c_str(), requests, events);
  std::printf("                            host (bridge_request)  raw pipes   host/raw\n");
  for (const std::size_t in_flight : {std::size_t(1), std::size_t(64)}) {
    const RunFigures raw = raw_round_trips(script, in_flight, requests);
    const RunFigures hosted = host_round_trips(host, in_flight, requests);
    print_round_trips(in_flight, hosted, raw);
  }
  const double raw_events = raw_events_per_second(script, events);
  const double hosted_events = host_events_per_second(host, events);
  std::printf("events relayed events/s   %12.0f %12.0f   %5.2f\n", hosted_events, raw_events,
              hosted_events / raw_events);

  // The flood: each run in turn, twice, keeping each one's better figures.
  FloodFigures bounded, unbounded, raw;
  for (int round = 0; round < 2; ++round) {
    const auto keep = [](FloodFigures& best, FloodFigures run) {
      best.per_second = std::max(best.per_second, run.per_second);
      best.peak_mib = best.peak_mib == 0 ? run.peak_mib : std::min(best.peak_mib, run.peak_mib);
    };
    keep(raw, raw_flood(script, flood));
    keep(bounded, host_flood(host, flood, true));
    keep(unbounded, host_flood(host, flood, false));
  }
  std::printf("\nflood of %zu events to a page stand-in (busy for its first %lld ms)\n", flood,
              static_cast<long long>(kPageBusy.count()));
  std::printf("                   host (bounded)   host (unbounded)   raw pipes\n");
  std::printf("events/s           %14.0f   %16.0f   %9.0f\n", bounded.per_second, unbounded.per_second, raw.per_second);
  std::printf("peak memory (MiB)  %14.1f   %16.1f   %9.1f\n", bounded.peak_mib, unbounded.peak_mib, raw.peak_mib);
  std::filesystem::remove_all(state);
  return 0;
}
