#include "app/app_scheme.hpp"

#include "app/content_type.hpp"
#include "app/scheme_response.hpp"

namespace pelbrook {
namespace {

struct AppJob {
  const EmbeddedTable* table;
  std::string path;
  SchemeReply reply;
};

// On a GIO worker thread: the lookup and the decompression stay off the UI thread.
void look_up(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AppJob*>(data);
  const EmbeddedEntry* entry = resolve_embedded_request(*job->table, job->path);
  // An entry that fails to decompress ends up as nullopt too, so the page gets the same 404 as for
  // an unknown path.
  std::optional<std::string> content = entry ? brotli_decompress(entry->compressed) : std::nullopt;
  job->reply = content ? SchemeReply{200, std::string(content_type_for(entry->key)), std::move(*content), {}}
                       : SchemeReply{404, "text/plain", "not found", {}};
  g_task_return_boolean(task, TRUE);
}

void finish(GObject* source, GAsyncResult* result, gpointer) {
  auto* job = static_cast<AppJob*>(g_task_get_task_data(G_TASK(result)));
  finish_scheme_request(WEBKIT_URI_SCHEME_REQUEST(source), std::move(job->reply));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  auto* job = new AppJob{static_cast<const EmbeddedTable*>(data), {}, {}};
  if (const char* path = webkit_uri_scheme_request_get_path(request)) job->path = path;
  GTask* task = g_task_new(request, nullptr, finish, nullptr);
  g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<AppJob*>(data); });
  g_task_run_in_thread(task, look_up);
  g_object_unref(task);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const EmbeddedTable& table) {
  // The table is passed by address with no destroy function, so it must outlive the scheme's use.
  // The const_cast only fits it to gpointer; serve casts it back to const.
  webkit_web_context_register_uri_scheme(context, "app", serve, const_cast<EmbeddedTable*>(&table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

}  // namespace pelbrook
