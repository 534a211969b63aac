#include "app/asset_scheme.hpp"

#include <gio/gunixinputstream.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "app/plugins/asset/asset_file.hpp"
#include "app/scheme_response.hpp"

namespace pelbrook {
namespace {

struct AssetJob {
  std::shared_ptr<const AssetScope> scope;
  std::string path;  // the address's path, still percent-encoded
  std::optional<std::string> range;
  OpenedAsset file;
  AssetAnswer answer;
  GBytes* whole = nullptr;  // the whole file, read on the worker thread
  ~AssetJob() {
    if (whole) g_bytes_unref(whole);
  }
};

constexpr std::uint64_t kReadWholeLimit = std::uint64_t{64} << 20;

// The file's bytes from its start to its end; null when a read fails.
GBytes* read_whole(int fd, std::uint64_t size) {
  auto* data = static_cast<char*>(g_malloc(size ? size : 1));
  std::uint64_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(fd, data + filled, size - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // shorter than it was: served as it is now
    filled += static_cast<std::uint64_t>(got);
  }
  return g_bytes_new_take(data, filled);
}

// Runs on a GIO worker thread: the file system is not touched on the UI thread.
void look_up(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AssetJob*>(data);
  job->file = open_asset(*job->scope, job->path);
  job->answer = answer_asset(job->file, job->range);
  if (!job->answer.body && job->file.fd.get() >= 0 && job->file.size <= kReadWholeLimit) {
    job->whole = read_whole(job->file.fd.get(), job->file.size);
  }
  g_task_return_boolean(task, TRUE);
}

// The body from memory when the worker thread could read it whole: WebKit
// then takes each step of it without waiting for a read on another thread.
// Larger files are read through their descriptor.
GInputStream* body_stream(AssetJob& job) {
  if (job.whole) return g_memory_input_stream_new_from_bytes(job.whole);
  // The stream owns a copy of the descriptor; the job closes its own.
  return g_unix_input_stream_new(::dup(job.file.fd.get()), TRUE);
}

void stream_whole_file(WebKitURISchemeRequest* request, AssetJob& job) {
  GInputStream* stream = body_stream(job);
  const std::uint64_t length = job.whole ? g_bytes_get_size(job.whole) : job.file.size;
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, job.answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  for (const auto& [name, value] : job.answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Back on the UI thread: every request ends here with an answer.
void finish(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
  if (!g_task_propagate_boolean(G_TASK(result), nullptr)) {
    finish_scheme_request(request, {500, "text/plain", "failed", {}});
  } else if (job->answer.body) {
    finish_scheme_request(request,
                          {job->answer.status, job->answer.content_type, *job->answer.body, job->answer.headers});
  } else {
    stream_whole_file(request, *job);
  }
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  auto* job = new AssetJob{};
  job->scope = *static_cast<std::shared_ptr<const AssetScope>*>(data);
  if (const char* path = webkit_uri_scheme_request_get_path(request)) job->path = path;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (const char* range = soup_message_headers_get_one(headers, "Range")) job->range = range;
  }
  GTask* task = g_task_new(request, nullptr, finish, nullptr);
  g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<AssetJob*>(data); });
  g_task_run_in_thread(task, look_up);
  g_object_unref(task);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, AssetScope scope) {
  auto* shared = new std::shared_ptr<const AssetScope>(std::make_shared<const AssetScope>(std::move(scope)));
  webkit_web_context_register_uri_scheme(context, "asset", serve, shared, [](gpointer data) {
    delete static_cast<std::shared_ptr<const AssetScope>*>(data);
  });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "asset");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "asset");
}

}  // namespace pelbrook
