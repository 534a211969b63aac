// A bare GTK window with a web view set up as the program's (same settings,
// same cache model), loading a small sign-in form from memory: what start-up
// costs before the program adds anything.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "app/startup_probe.hpp"
#include "app/view_settings.hpp"

namespace {

constexpr char kPage[] = R"(<!doctype html><meta charset="utf-8"><title>Pelbrook</title>
<form><p>Sign in</p><input type="email" placeholder="Email"><input type="password" placeholder="Password">
<button>Continue</button></form>)";

}  // namespace

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 760);
  // Driven by WebKitWebDriver as the program is, when the driver started it.
  const bool automation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "is-controlled-by-automation", automation, nullptr));
  WebKitWebContext* context = webkit_web_view_get_context(view);
  pelbrook::apply_view_settings(context, view);
  webkit_web_context_set_automation_allowed(context, automation);
  if (automation) pelbrook::hand_view_to_automation(context, view);
  pelbrook::attach_startup_probe(view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  webkit_web_view_load_html(view, kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
}
