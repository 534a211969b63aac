/*
 * Measures main-loop stalls with a 2 ms GLib timer: tick keeps the longest gap between two of its
 * runs in a heap-allocated Probe and logs it once at least a second has passed.
 */
#include "app/loop_probe.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

namespace pelbrook {
namespace {

struct Probe {
  std::FILE* out = nullptr;
  gint64 last_tick = 0;
  gint64 window_start = 0;
  gint64 longest = 0;
};

gboolean tick(gpointer data) {
  auto& probe = *static_cast<Probe*>(data);
  const gint64 now = g_get_monotonic_time();
  // last_tick is 0 only before the first run, when there is no gap to measure.
  if (probe.last_tick != 0 && now - probe.last_tick > probe.longest) probe.longest = now - probe.last_tick;
  probe.last_tick = now;
  if (now - probe.window_start >= G_USEC_PER_SEC) {
    // Gaps are in microseconds: 16700 prints as 16.7.
    std::fprintf(probe.out, "%lld loop-max-gap-ms %.1f\n", static_cast<long long>(g_get_real_time() / 1000),
                 static_cast<double>(probe.longest) / 1000.0);
    std::fflush(probe.out);
    probe.window_start = now;
    probe.longest = 0;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void attach_loop_probe() {
  const char* path = std::getenv("PELBROOK_LOOP_PROBE");
  if (path == nullptr || *path == '\0') return;
  std::FILE* out = std::fopen(path, "a");
  if (out == nullptr) return;
  auto* probe = new Probe{out, 0, g_get_monotonic_time(), 0};
  g_timeout_add_full(G_PRIORITY_DEFAULT, 2, tick, probe, [](gpointer data) { delete static_cast<Probe*>(data); });
}

}  // namespace pelbrook
