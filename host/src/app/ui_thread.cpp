#include "app/ui_thread.hpp"

#include <glib.h>

#include <atomic>

namespace pelbrook {
namespace {

std::atomic<bool> closed{false};

gboolean run_queued(gpointer data) {
  if (!closed.load()) (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

}  // namespace

void run_on_ui(std::function<void()> work) {
  if (closed.load()) return;
  // A source of its own on the default context: unlike g_main_context_invoke,
  // it never runs the work on the calling thread when no loop owns the context.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_queued, new std::function<void()>(std::move(work)),
                        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void close_ui_queue() { closed.store(true); }

}  // namespace pelbrook
