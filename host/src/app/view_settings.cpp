#include "app/view_settings.hpp"

namespace pelbrook {
namespace {

WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Pelbrook");
  webkit_application_info_set_version(info, 0, 7, 6);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), view);
}

}  // namespace

void apply_view_settings(WebKitWebContext* context, WebKitWebView* view) {
  // One page that never navigates: no back-forward or large memory caches.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The page is forms and lists, painted well without GL. Composited mode
  // keeps a GL compositor thread that repaints whole frames; where GL is
  // software (most virtual machines and remote sessions) its rasterizer
  // threads took most of the web process's CPU, and a thread per core of memory.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void hand_view_to_automation(WebKitWebContext* context, WebKitWebView* view) {
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace pelbrook
