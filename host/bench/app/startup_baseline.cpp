// A bare GTK window with the same web view as the program, loading a one-line
// page from memory: what start-up costs before the program adds anything.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/startup_probe.hpp"

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 760);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  pelbrook::attach_startup_probe(view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(view, "<p>Pelbrook</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
}
