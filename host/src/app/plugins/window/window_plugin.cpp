#include "app/plugins/window/window_plugin.hpp"

namespace pelbrook {
namespace {

// The move follows the pointer from where it is now: the page's mouse-down
// has already happened by the time its call arrives here.
CommandResult start_dragging(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (!surface) return fail("the window is not shown");
  GdkDisplay* display = gdk_window_get_display(surface);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("no pointer to drag with");
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
  return nullptr;
}

CommandResult toggle_maximize(GtkWindow* window) {
  if (!gtk_window_get_resizable(window)) return nullptr;
  if (gtk_window_is_maximized(window))
    gtk_window_unmaximize(window);
  else
    gtk_window_maximize(window);
  return nullptr;
}

}  // namespace

PluginCommands window_plugin_commands(GtkWindow* window) {
  return {
      {"plugin:window|start_dragging", RunOn::ui, [window](const PluginArgs&) { return start_dragging(window); }},
      {"plugin:window|internal_toggle_maximize", RunOn::ui,
       [window](const PluginArgs&) { return toggle_maximize(window); }},
  };
}

}  // namespace pelbrook
