#include "app/app_scheme.hpp"

#include "app/content_type.hpp"
#include "app/scheme_response.hpp"

namespace pelbrook {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const EmbeddedTable*>(data);
  const EmbeddedEntry* entry = resolve_embedded_request(table, webkit_uri_scheme_request_get_path(request));
  std::optional<std::string> content = entry ? brotli_decompress(entry->compressed) : std::nullopt;
  if (!content) {
    finish_scheme_request(request, {404, "text/plain", "not found", {}});
    return;
  }
  finish_scheme_request(request, {200, std::string(content_type_for(entry->key)), std::move(*content), {}});
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const EmbeddedTable& table) {
  webkit_web_context_register_uri_scheme(context, "app", serve, const_cast<EmbeddedTable*>(&table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

}  // namespace pelbrook
