/*
 * Carries a page call to the router and its answer back. The signal handler reads the command name
 * and payload out of the JavaScript message and passes them on with a reply object. Whichever
 * thread answers, that object queues the WebKit calls for the main thread, where the page's
 * promise settles.
 */
#include "app/webkit_ipc.hpp"

#include "app/ui_thread.hpp"
#include "ipc/page_payload.hpp"

namespace pelbrook {
namespace {

// Answers one script message from whichever thread the command finishes on.
class WebKitReply : public Reply {
 public:
  // Takes its own references, because the command may answer long after the signal handler has
  // returned.
  WebKitReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~WebKitReply() override {
    if (reply_) {  // never answered: make sure the page's promise still settles
      finish(false, "the call ended without a reply");
    }
  }

  void resolve(std::string json_text) override { finish(true, std::move(json_text)); }
  void reject(std::string message) override { finish(false, std::move(message)); }

 private:
  void finish(bool ok, std::string text) {
    // The first answer empties both members, so a second one, or the destructor after an answer,
    // finds null and does nothing. The queued work then owns the two references and drops them
    // once it has replied.
    WebKitScriptMessageReply* reply = std::exchange(reply_, nullptr);
    JSCContext* context = std::exchange(context_, nullptr);
    if (!reply) return;
    run_on_ui([reply, context, ok, text = std::move(text)] {
      if (ok) {
        JSCValue* value = jsc_value_new_from_json(context, text.c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
      } else {
        webkit_script_message_reply_return_error_message(reply, text.c_str());
      }
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

Payload read_payload(JSCValue* message) {
  if (!jsc_value_is_object(message)) return Json(nullptr);
  JSCValue* payload = jsc_value_object_get_property(message, "payload");
  Payload result = Json(nullptr);
  if (jsc_value_is_typed_array(payload)) {
    gsize length = 0;
    auto* data = static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(payload, &length));
    // Copied, since the array's memory belongs to the JavaScript value released below.
    result = RawBytes(data, data + length);
  } else if (!jsc_value_is_undefined(payload)) {
    char* text = jsc_value_to_json(payload, 0);
    // A value with no JSON form, such as a function, gives no text and reads as null.
    result = text ? parse_page_payload(text) : Json(nullptr);
    g_free(text);
  }
  g_object_unref(payload);
  return result;
}

std::string read_command(JSCValue* message) {
  if (!jsc_value_is_object(message)) return {};
  JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
  std::string name;
  if (jsc_value_is_string(cmd)) {
    char* text = jsc_value_to_string(cmd);
    name = text;
    g_free(text);
  }
  g_object_unref(cmd);
  return name;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& router = *static_cast<CallRouter*>(data);
  auto answer = std::make_unique<WebKitReply>(reply, jsc_value_get_context(message));
  router.route(read_command(message), read_payload(message), std::move(answer));
  // TRUE tells WebKit that the message is handled and its reply may come later.
  return TRUE;
}

}  // namespace

void install_page_calls(WebKitUserContentManager* content, CallRouter& router) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "pelbrook", nullptr);
  // The handler keeps a plain pointer, so the router must outlive this connection.
  g_signal_connect(content, "script-message-with-reply-received::pelbrook", G_CALLBACK(on_message), &router);
}

}  // namespace pelbrook
