// The web-process end of the page channel, loaded by WebKitGTK into every web
// process of the program's web view. It gives each frame one function,
// `__pelbrookChannel(cmd, body, members, done)`, that sends the call over a
// private socket to the host and later calls `done(ok, text)` with the reply:
// the JSON text of the value, or the error text.
//
// The socket comes from the host itself, as the reply to a message to the
// web view, so nothing else on the machine can reach it. Each frame's
// function is made when its document's window object appears and carries
// whether that document is the program's own page in the main frame: the
// host refuses every call that is not.
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel/call_frame.hpp"

namespace pelbrook::channel {
namespace {

constexpr char kChannelMessage[] = "pelbrook.channel";

struct PageChannel {
  int fd = -1;
  bool failed = false;
  std::string waiting;  // calls made before the socket arrived, already framed
  std::string incoming;
  std::uint32_t next_id = 1;
  std::map<std::uint32_t, JSCValue*> pending;  // call id -> the page's `done`
};

// Every page of this process shares one channel: the web view has one page.
PageChannel& page_channel() {
  static PageChannel channel;
  return channel;
}

bool write_all(int fd, std::vector<iovec> pieces) {
  std::size_t index = 0;
  while (index < pieces.size()) {
    const ssize_t put =
        ::writev(fd, pieces.data() + index, static_cast<int>(std::min<std::size_t>(pieces.size() - index, IOV_MAX)));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    auto left = static_cast<std::size_t>(put);
    while (index < pieces.size() && left >= pieces[index].iov_len) left -= pieces[index++].iov_len;
    if (index < pieces.size()) {
      pieces[index].iov_base = static_cast<char*>(pieces[index].iov_base) + left;
      pieces[index].iov_len -= left;
    }
  }
  return true;
}

void settle(JSCValue* done, bool ok, const char* text) {
  JSCValue* result = jsc_value_function_call(done, G_TYPE_BOOLEAN, ok, G_TYPE_STRING, text, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(done);
}

void fail_everything(PageChannel& channel) {
  channel.failed = true;
  channel.waiting.clear();
  auto pending = std::move(channel.pending);
  channel.pending.clear();
  for (auto& [id, done] : pending) settle(done, false, "desktop host unavailable");
}

gboolean on_readable(gint fd, GIOCondition, gpointer) {
  PageChannel& channel = page_channel();
  static std::vector<char> chunk(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      fail_everything(channel);
      return G_SOURCE_REMOVE;
    }
    channel.incoming.append(chunk.data(), static_cast<std::size_t>(got));
    // A large reply: its whole size at once, so that the rest appends without moving.
    if (const std::size_t more = reply_bytes_wanted(channel.incoming)) {
      channel.incoming.reserve(channel.incoming.size() + more);
    }
    if (static_cast<std::size_t>(got) < chunk.size()) break;
  }
  auto replies = take_replies(channel.incoming);
  if (!replies) {
    fail_everything(channel);
    return G_SOURCE_REMOVE;
  }
  for (ReplyFrame& reply : *replies) {
    auto found = channel.pending.find(reply.id);
    if (found == channel.pending.end()) continue;
    JSCValue* done = found->second;
    channel.pending.erase(found);
    settle(done, reply.ok, reply.text.c_str());
  }
  return G_SOURCE_CONTINUE;
}

void on_channel_reply(GObject* page, GAsyncResult* result, gpointer) {
  PageChannel& channel = page_channel();
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr);
  GUnixFDList* fds = reply ? webkit_user_message_get_fd_list(reply) : nullptr;
  const int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
  if (reply) g_object_unref(reply);
  if (fd < 0) {
    fail_everything(channel);
    return;
  }
  channel.fd = fd;
  g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, nullptr);
  std::string waiting = std::move(channel.waiting);
  if (!waiting.empty()) {
    std::vector<iovec> pieces{{waiting.data(), waiting.size()}};
    if (!write_all(fd, pieces)) fail_everything(channel);
  }
}

void ask_for_channel(WebKitWebPage* page) {
  static bool asked = false;
  if (asked) return;
  asked = true;
  WebKitUserMessage* message = webkit_user_message_new(kChannelMessage, nullptr);
  webkit_web_page_send_message_to_view(page, message, nullptr, on_channel_reply, nullptr);
}

const void* bytes_of(JSCValue* value, std::size_t& size) {
  gsize length = 0;
  const void* data = nullptr;
  if (jsc_value_is_typed_array(value)) {
    data = jsc_value_typed_array_get_data(value, nullptr);
    length = jsc_value_typed_array_get_size(value);
  } else if (jsc_value_is_array_buffer(value)) {
    data = jsc_value_array_buffer_get_data(value, &length);
  }
  size = length;
  return data;
}

std::string text_of(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

struct FrameCaller {
  bool local_page;
};

// __pelbrookChannel(cmd, body, members, done): `body` is the payload's JSON
// text, or a byte array sent as the raw payload; `members` alternates keys
// and byte arrays of the payload object.
void call(GPtrArray* arguments, FrameCaller* caller) {
  if (arguments->len < 4) return;
  auto argument = [&](guint index) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, index)); };
  JSCValue* done = argument(3);
  if (!jsc_value_is_function(done)) return;
  PageChannel& channel = page_channel();
  if (channel.failed) {
    JSCValue* held = JSC_VALUE(g_object_ref(done));
    settle(held, false, "desktop host unavailable");
    return;
  }

  const std::string name = text_of(argument(0));
  std::uint8_t flags = caller->local_page ? kLocalPage : 0;
  std::string body;
  std::vector<std::string> keys;
  std::vector<MemberView> members;
  std::size_t raw_size = 0;
  const void* raw = bytes_of(argument(1), raw_size);
  if (raw || jsc_value_is_typed_array(argument(1)) || jsc_value_is_array_buffer(argument(1))) {
    flags |= kRawBody;
  } else {
    body = text_of(argument(1));
    JSCValue* list = argument(2);
    if (jsc_value_is_array(list)) {
      JSCValue* length_value = jsc_value_object_get_property(list, "length");
      const auto count = static_cast<guint>(jsc_value_to_int32(length_value));
      g_object_unref(length_value);
      keys.reserve(count / 2);
      for (guint i = 0; i + 1 < count; i += 2) {
        JSCValue* key = jsc_value_object_get_property_at_index(list, i);
        JSCValue* value = jsc_value_object_get_property_at_index(list, i + 1);
        std::size_t size = 0;
        const void* data = bytes_of(value, size);
        keys.push_back(text_of(key));
        members.push_back({keys.back(), data, size});
        // The page holds the array for the whole call, which is synchronous:
        // its memory stays where it is until it has been written.
        g_object_unref(key);
        g_object_unref(value);
      }
      for (std::size_t i = 0; i < members.size(); ++i) members[i].key = keys[i];
    }
  }
  const std::uint32_t id = channel.next_id++;
  std::string_view body_text = flags & kRawBody ? std::string_view(static_cast<const char*>(raw), raw_size) : body;
  std::vector<std::string> headers = call_headers(id, flags, name, body_text, members);
  std::vector<iovec> pieces;
  pieces.reserve(headers.size() * 2);
  pieces.push_back({headers[0].data(), headers[0].size()});
  for (std::size_t i = 0; i < members.size(); ++i) {
    pieces.push_back({headers[i + 1].data(), headers[i + 1].size()});
    if (members[i].size) pieces.push_back({const_cast<void*>(members[i].data), members[i].size});
  }
  channel.pending.emplace(id, JSC_VALUE(g_object_ref(done)));
  if (channel.fd < 0) {
    for (const iovec& piece : pieces) channel.waiting.append(static_cast<const char*>(piece.iov_base), piece.iov_len);
    return;
  }
  if (!write_all(channel.fd, std::move(pieces))) fail_everything(channel);
}

bool is_local_page(WebKitFrame* frame) {
  if (!webkit_frame_is_main_frame(frame)) return false;
  const char* uri = webkit_frame_get_uri(frame);
  const std::string_view address = uri ? uri : "";
  return address == "app://localhost" || address.starts_with("app://localhost/");
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  ask_for_channel(page);
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* caller = new FrameCaller{is_local_page(frame)};
  JSCValue* function = jsc_value_new_function_variadic(
      context, "__pelbrookChannel", G_CALLBACK(call), caller,
      [](gpointer data) { delete static_cast<FrameCaller*>(data); }, G_TYPE_NONE);
  JSCValue* global = jsc_context_get_global_object(context);
  // Neither writable nor configurable: the page cannot swap it for another.
  jsc_value_object_define_property_data(global, "__pelbrookChannel", JSC_VALUE_PROPERTY_ENUMERABLE, function);
  g_object_unref(global);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace
}  // namespace pelbrook::channel

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(pelbrook::channel::on_window_object_cleared), nullptr);
}
