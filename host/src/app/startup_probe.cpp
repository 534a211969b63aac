#include "app/startup_probe.hpp"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace pelbrook {
namespace {

constexpr char kWorld[] = "pelbrook-startup-probe";

// Runs in a world of its own from the start of the document: once a form with
// a visible input is in the page, the frame after it is laid out is painted
// before a message posted from that frame's animation callback runs; that
// moment, in milliseconds since 1970, is the form's first paint.
constexpr char kWatchForm[] = R"(
(() => {
  const painted = () => { window.__formPaintedAt = performance.timeOrigin + performance.now(); };
  const check = () => {
    const input = document.querySelector("form input");
    if (!input || input.getBoundingClientRect().width === 0) return false;
    const channel = new MessageChannel();
    channel.port1.onmessage = painted;
    requestAnimationFrame(() => channel.port2.postMessage(null));
    return true;
  };
  const observer = new MutationObserver(() => { if (check()) observer.disconnect(); });
  observer.observe(document, { childList: true, subtree: true, attributes: true });
})();
)";

constexpr char kFormPaintedAt[] =
    "while (!window.__formPaintedAt) await new Promise((r) => setTimeout(r, 2)); return window.__formPaintedAt;";

// With PELBROOK_STARTUP_PROBE=phases, where the page's time went: navigation,
// document, resources and marks, in milliseconds since 1970.
constexpr char kPhases[] = R"(
const o = performance.timeOrigin;
const n = performance.getEntriesByType("navigation")[0] || {};
const at = (t) => Math.round(o + t);
return JSON.stringify({
  navigation: at(0), response: at(n.responseEnd || 0), interactive: at(n.domInteractive || 0),
  loaded: at(n.loadEventEnd || 0), form: Math.round(window.__formPaintedAt),
  resources: performance.getEntriesByType("resource").map((r) => [r.name.slice(-40), at(r.startTime), at(r.responseEnd)]),
  marks: performance.getEntriesByType("mark").map((m) => [m.name, at(m.startTime)]),
});)";

// When this process started, in milliseconds since 1970, from the kernel's
// record of its start (clock ticks since boot).
double process_start_epoch_ms() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks since boot
  const double started_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec boot{};
  timespec real{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_REALTIME, &real);
  const double since_start_ms = (boot.tv_sec + boot.tv_nsec / 1e9 - started_s) * 1000.0;
  return real.tv_sec * 1000.0 + real.tv_nsec / 1e6 - since_start_ms;
}

void on_phases(GObject* view, GAsyncResult* result, gpointer) {
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (!value || !jsc_value_is_string(value)) return;
  g_autofree char* text = jsc_value_to_string(value);
  std::fprintf(stderr, "first-paint-phases %s\n", text);
  std::fflush(stderr);
}

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value || !jsc_value_is_number(value)) {
    std::fprintf(stderr, "first-paint-failed %s\n", error ? error->message : "no time");
    return;
  }
  const double start = process_start_epoch_ms();
  std::fprintf(stderr, "first-paint-ms %.1f\n", jsc_value_to_double(value) - start);
  std::fflush(stderr);
  if (std::string_view(std::getenv("PELBROOK_STARTUP_PROBE")) != "phases") return;
  std::fprintf(stderr, "process-start %.0f\n", start);
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kPhases, -1, nullptr, kWorld, nullptr, nullptr,
                                                 on_phases, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), nullptr);
  webkit_web_view_call_async_javascript_function(view, kFormPaintedAt, -1, nullptr, kWorld, nullptr, nullptr,
                                                 on_painted, nullptr);
}

}  // namespace

void attach_startup_probe(WebKitWebView* view) {
  if (std::getenv("PELBROOK_STARTUP_PROBE") == nullptr) return;
  WebKitUserScript* watch =
      webkit_user_script_new_for_world(kWatchForm, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), watch);
  webkit_user_script_unref(watch);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace pelbrook
