/*
 * Builds the window and its WebKit view from the definition, and routes the view's navigations
 * through judge_navigation. create_main_window prepares the web context first, then the view and
 * its signal handlers, then the GTK window around it. show_main_window starts the first load after
 * that, so that load already passes the handlers. A navigation can be judged at its start and
 * again at the main frame's response, both in on_decide_policy; a refusal at the response ends in
 * on_load_failed.
 */
#include "app/main_window.hpp"

#include "app/app_scheme.hpp"
#include "app/channel/page_calls.hpp"
#include "app/navigation_policy.hpp"
#include "app/startup_probe.hpp"
#include "app/view_settings.hpp"
#include "platform/open_uri.hpp"

namespace pelbrook {
namespace {

// Returning FALSE leaves the decision to WebKit's default; TRUE means it was settled here by use
// or ignore.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Responses for embedded frames and subresources are not judged; only the main frame's
    // document is.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (judge_navigation(uri ? uri : "", NavigationStep::main_frame_response) == NavigationVerdict::load) return FALSE;
    webkit_policy_decision_ignore(decision);  // "load-failed" follows and applies the outside-link rule
    return TRUE;
  }
  // Both remaining decision types, navigation and new window, carry a
  // WebKitNavigationPolicyDecision, so the cast holds for either.
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const NavigationStep step =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationStep::new_window : NavigationStep::action;
  switch (judge_navigation(uri ? uri : "", step, webkit_navigation_action_is_user_gesture(action))) {
    case NavigationVerdict::load:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::open_externally:
      (void)open_uri_with_default_handler(uri);
      webkit_policy_decision_ignore(decision);
      break;
    case NavigationVerdict::refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// Only the main frame's loads fail here. One that tried to leave the
// program's page shows no error page: the page stays, and a web, mail or
// telephone address goes to the system's default program.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer) {
  // FALSE lets WebKit show its error page when one of the program's own pages fails. An https
  // address refused at its response is not one of them, so it goes on to
  // open_after_stopped_navigation.
  if (!uri || judge_navigation(uri, NavigationStep::main_frame_response) == NavigationVerdict::load) return FALSE;
  if (open_after_stopped_navigation(uri)) (void)open_uri_with_default_handler(uri);
  return TRUE;
}

void on_view_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

WebKitWebContext* create_context(const std::optional<std::filesystem::path>& storage_dir) {
  // Without a directory nothing is stored on disk, and the page's data ends with the context.
  if (!storage_dir) return webkit_web_context_new_ephemeral();
  const std::string data = (*storage_dir / "data").string();
  const std::string cache = (*storage_dir / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the manager.
  g_object_unref(manager);
  return context;
}

}  // namespace

MainWindow create_main_window(const AppDefinition& definition, const std::optional<std::filesystem::path>& storage_dir,
                              bool automation) {
  MainWindow main;
  main.context = create_context(storage_dir);
  load_page_extension(main.context);
  register_app_scheme(main.context, *definition.frontend);
  webkit_web_context_set_automation_allowed(main.context, automation);

  main.content = webkit_user_content_manager_new();
  // These three properties can only be set at construction, hence g_object_new.
  main.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", main.context, "user-content-manager",
                                           main.content, "is-controlled-by-automation", automation, nullptr));
  apply_view_settings(main.context, main.view);
  g_signal_connect(main.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(main.view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  attach_startup_probe(main.view);
  if (automation) hand_view_to_automation(main.context, main.view);

  main.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(main.window, definition.window.title.c_str());
  gtk_window_set_default_size(main.window, static_cast<int>(definition.window.width),
                              static_cast<int>(definition.window.height));
  // Only min_width and min_height are read, since GDK_HINT_MIN_SIZE is the only flag passed.
  GdkGeometry limits{};
  limits.min_width = static_cast<int>(definition.window.min_width);
  limits.min_height = static_cast<int>(definition.window.min_height);
  gtk_window_set_geometry_hints(main.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(main.window, definition.window.resizable);
  if (definition.window_icon_rgba) {
    // The pixbuf uses the pixels in place, with no copy and no free function, so they must outlive
    // it. Each row is 32 * 4 = 128 bytes, with 8 bits a channel.
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(definition.window_icon_rgba, GDK_COLORSPACE_RGB, TRUE, 8,
                                               kWindowIconSize, kWindowIconSize, kWindowIconSize * 4, nullptr, nullptr);
    gtk_window_set_icon(main.window, icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(main.window), GTK_WIDGET(main.view));
  // A page that closes itself takes the window with it.
  g_signal_connect(main.view, "close", G_CALLBACK(on_view_close), main.window);
  return main;
}

void show_main_window(const AppDefinition& definition, MainWindow& main) {
  const std::string start = "app://localhost/" + definition.window.start_page;
  webkit_web_view_load_uri(main.view, start.c_str());
  gtk_widget_show_all(GTK_WIDGET(main.window));
  gtk_widget_grab_focus(GTK_WIDGET(main.view));
}

}  // namespace pelbrook
