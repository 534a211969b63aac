#include "app/page_events.hpp"

#include <string>

#include "app/ui_thread.hpp"

namespace pelbrook {

void emit_to_page(WebKitWebView* view, std::string_view event, const WireJson& payload) {
  std::string name(event);
  std::string body = payload.dump(/*replace_invalid_utf8=*/true);
  run_on_ui([view, name = std::move(name), body = std::move(body)] {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "name", "s", name.c_str());
    g_variant_dict_insert(&arguments, "payload", "s", body.c_str());
    static constexpr char kDispatch[] =
        "if (typeof window.__pelbrookDispatch === 'function') window.__pelbrookDispatch(name, JSON.parse(payload));";
    webkit_web_view_call_async_javascript_function(view, kDispatch, -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace pelbrook
