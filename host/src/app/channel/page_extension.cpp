// The web-process end of the page channel, loaded by WebKitGTK into every web
// process of the program's web view. It gives the main frame of the
// program's own page, and no other frame, one function,
// `__pelbrookChannel(cmd, body, members, done)`, that sends the call over a
// private socket to the host and later calls `done(ok, reply, bytes)` with the
// reply: an ArrayBuffer of the value's JSON text (UTF-8), or of a byte value's
// bytes when `bytes` is true, or the error text.
//
// The socket comes from the host itself, as the reply to a message to the
// web view, so nothing else on the machine can reach it. Neither side ever
// waits on the other: calls are queued here and written whenever the socket
// takes them, from the web process's main loop, which keeps reading replies
// meanwhile; a call is copied whole into the queue before any more of the
// page's script runs.
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel/call_frame.hpp"
#include "app/channel/reply_reader.hpp"

namespace pelbrook::channel {
namespace {

constexpr char kChannelMessage[] = "pelbrook.channel";
constexpr char kUnavailable[] = "desktop host unavailable";
// The page sends a handful of byte members; a list longer than this is not a call of ours.
constexpr double kMaxMemberEntries = 65536;

ReplyText allocate_reply(std::uint32_t id, bool ok, std::size_t size);

struct PageChannel {
  int fd = -1;
  bool failed = false;
  guint read_source = 0;
  guint write_source = 0;
  std::deque<std::string> outgoing;  // whole call frames, the front one partly sent
  std::size_t sent = 0;              // of the front frame
  ReplyReader replies{allocate_reply};
  std::uint32_t next_id = 1;
  std::map<std::uint32_t, JSCValue*> pending;  // call id -> the page's `done`
};

// Every page of this process shares one channel: the web view has one page.
// It is never destroyed: at exit it may still hold values of a JavaScript
// context that is already gone.
PageChannel& page_channel() {
  static auto* channel = new PageChannel;
  return *channel;
}

void settle_with_text(JSCValue* done, bool ok, const char* text) {
  JSCValue* result = jsc_value_function_call(done, G_TYPE_BOOLEAN, ok, G_TYPE_STRING, text, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(done);
}

// A resolved reply's text is received straight into a byte array of the
// page's own heap (WebKit keeps array buffers in a cage of their own, so one
// over memory from elsewhere would end the process), whose buffer the page is
// then handed.
void let_go_of_array(void* array) { g_object_unref(array); }

ReplyText allocate_reply(std::uint32_t id, bool ok, std::size_t size) {
  PageChannel& channel = page_channel();
  const auto found = channel.pending.find(id);
  if (!ok || size == 0 || found == channel.pending.end()) return ReplyText::allocate(size);
  JSCValue* array = jsc_value_new_typed_array(jsc_value_get_context(found->second), JSC_TYPED_ARRAY_UINT8, size);
  auto* data = array ? static_cast<char*>(jsc_value_typed_array_get_data(array, nullptr)) : nullptr;
  if (!data) {
    if (array) g_object_unref(array);
    return {};
  }
  return {data, size, array, let_go_of_array};
}

void settle(JSCValue* done, ReplyFrame& reply) {
  if (!reply.ok) {
    const std::string text(reply.text.view());
    settle_with_text(done, false, text.c_str());
    return;
  }
  JSCValue* array = nullptr;
  if (reply.text.let_go() == let_go_of_array) {
    array = JSC_VALUE(g_object_ref(reply.text.owner()));
  } else {
    array = jsc_value_new_typed_array(jsc_value_get_context(done), JSC_TYPED_ARRAY_UINT8, reply.text.size());
    if (reply.text.size() > 0) {
      std::memcpy(jsc_value_typed_array_get_data(array, nullptr), reply.text.data(), reply.text.size());
    }
  }
  reply.text = {};
  JSCValue* buffer = jsc_value_typed_array_get_buffer(array);
  JSCValue* result = jsc_value_function_call(done, G_TYPE_BOOLEAN, TRUE, JSC_TYPE_VALUE, buffer, G_TYPE_BOOLEAN,
                                             reply.bytes ? TRUE : FALSE, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(buffer);
  g_object_unref(array);
  g_object_unref(done);
}

void fail_everything(PageChannel& channel) {
  channel.failed = true;
  channel.outgoing.clear();
  channel.sent = 0;
  if (channel.read_source) g_source_remove(channel.read_source);
  if (channel.write_source) g_source_remove(channel.write_source);
  channel.read_source = 0;
  channel.write_source = 0;
  if (channel.fd >= 0) ::close(channel.fd);
  channel.fd = -1;
  auto pending = std::move(channel.pending);
  channel.pending.clear();
  for (auto& [id, done] : pending) settle_with_text(done, false, kUnavailable);
}

gboolean on_writable(gint, GIOCondition, gpointer);

// Writes queued calls while the socket takes them, many frames per send;
// what is left waits for the socket to become writable.
void flush(PageChannel& channel) {
  constexpr std::size_t kPieces = 64;
  while (!channel.outgoing.empty()) {
    iovec pieces[kPieces];
    std::size_t count = 0;
    for (auto frame = channel.outgoing.begin(); frame != channel.outgoing.end() && count < kPieces; ++frame) {
      const std::size_t skip = count == 0 ? channel.sent : 0;
      pieces[count++] = {frame->data() + skip, frame->size() - skip};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    const ssize_t put = ::sendmsg(channel.fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (put <= 0) {
      fail_everything(channel);
      return;
    }
    auto left = static_cast<std::size_t>(put);
    while (left > 0) {
      const std::size_t rest = channel.outgoing.front().size() - channel.sent;
      if (left < rest) {
        channel.sent += left;
        break;
      }
      left -= rest;
      channel.outgoing.pop_front();
      channel.sent = 0;
    }
  }
  if (!channel.outgoing.empty() && !channel.write_source) {
    channel.write_source = g_unix_fd_add(channel.fd, G_IO_OUT, on_writable, nullptr);
  }
}

gboolean on_writable(gint, GIOCondition, gpointer) {
  PageChannel& channel = page_channel();
  channel.write_source = 0;  // this source ends here; flush adds another while calls still wait
  flush(channel);
  return G_SOURCE_REMOVE;
}

gboolean on_readable(gint fd, GIOCondition, gpointer) {
  PageChannel& channel = page_channel();
  std::vector<ReplyFrame> done;
  bool broken = false;
  // A bounded number of receives per turn, so the page's own work is never starved.
  for (int round = 0; round < 64 && done.size() < 1024; ++round) {
    const std::span<char> space = channel.replies.space();
    const ssize_t got = ::recv(fd, space.data(), space.size(), MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0 || !channel.replies.received(static_cast<std::size_t>(got), done)) {
      broken = true;
      break;
    }
  }
  if (broken) channel.read_source = 0;  // this source ends with the value returned below
  for (ReplyFrame& reply : done) {
    auto found = channel.pending.find(reply.id);
    if (found == channel.pending.end()) continue;
    JSCValue* callback = found->second;
    channel.pending.erase(found);
    settle(callback, reply);
  }
  if (broken) {
    if (!channel.failed) fail_everything(channel);
    return G_SOURCE_REMOVE;
  }
  return channel.read_source ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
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
  channel.read_source =
      g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, nullptr);
  flush(channel);
}

void ask_for_channel(WebKitWebPage* page) {
  static bool asked = false;
  if (asked) return;
  asked = true;
  WebKitUserMessage* message = webkit_user_message_new(kChannelMessage, nullptr);
  webkit_web_page_send_message_to_view(page, message, nullptr, on_channel_reply, nullptr);
}

// The bytes of a typed array or ArrayBuffer, valid only until the page's script runs again.
const void* bytes_of(JSCValue* value, std::size_t& size) {
  gsize length = 0;
  const void* data = nullptr;
  if (jsc_value_is_typed_array(value)) {
    data = jsc_value_typed_array_get_data(value, nullptr);
    length = jsc_value_typed_array_get_size(value);
  } else if (jsc_value_is_array_buffer(value)) {
    data = jsc_value_array_buffer_get_data(value, &length);
  }
  size = data ? length : 0;
  return data;
}

bool is_bytes(JSCValue* value) { return jsc_value_is_typed_array(value) || jsc_value_is_array_buffer(value); }

std::string text_of(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

std::string too_large_text() {
  return "the call is too large for the desktop host (at most " + std::to_string(kMaxCall >> 20) + " MiB)";
}

// Adds the byte members of `list` (key, bytes, key, bytes, ...) to the call.
// Each index may be a getter that runs the page's script, so each member's
// bytes are copied before the next one is read. Returns an error text, or
// nothing.
std::string add_members(JSCValue* list, CallWriter& writer) {
  if (!jsc_value_is_array(list)) return {};
  JSCValue* length_value = jsc_value_object_get_property(list, "length");
  const double count = jsc_value_to_double(length_value);
  g_object_unref(length_value);
  if (!(count >= 0 && count <= kMaxMemberEntries)) return "the call has too many byte members";
  const auto entries = static_cast<guint>(count);
  for (guint i = 0; i + 1 < entries; i += 2) {
    JSCValue* key_value = jsc_value_object_get_property_at_index(list, i);
    const std::string key = text_of(key_value);
    g_object_unref(key_value);
    JSCValue* value = jsc_value_object_get_property_at_index(list, i + 1);
    std::size_t size = 0;
    const void* data = bytes_of(value, size);
    const bool added = writer.add_member(key, data, size);
    g_object_unref(value);
    if (!added) return too_large_text();
  }
  return {};
}

struct FrameCaller {
  bool local_page;
};

void send_call(PageChannel& channel, std::uint32_t id, JSCValue* done, std::string frame) {
  channel.pending.emplace(id, JSC_VALUE(g_object_ref(done)));
  channel.outgoing.push_back(std::move(frame));
  // While earlier calls wait for the socket, this one waits behind them.
  if (channel.fd >= 0 && !channel.write_source) flush(channel);
}

// __pelbrookChannel(cmd, body, members, done): `body` is the payload's JSON
// text, or a byte array sent as the raw payload; `members` alternates keys
// and byte arrays of the payload object.
void call(GPtrArray* arguments, FrameCaller* caller) {
  if (arguments->len < 4) return;
  auto argument = [&](guint index) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, index)); };
  JSCValue* done = argument(3);
  if (!jsc_value_is_function(done)) return;
  const auto refuse = [&](const std::string& text) {
    settle_with_text(JSC_VALUE(g_object_ref(done)), false, text.c_str());
  };
  try {
    if (page_channel().failed) return refuse(kUnavailable);
    const std::string name = text_of(argument(0));
    const std::uint32_t id = page_channel().next_id++;
    std::uint8_t flags = caller->local_page ? kLocalPage : 0;
    std::string error;
    std::string frame;
    if (is_bytes(argument(1))) {
      std::size_t size = 0;
      const void* raw = bytes_of(argument(1), size);
      CallWriter writer(id, flags | kRawBody, name, std::string_view(static_cast<const char*>(raw), size));
      if (writer.too_large()) error = too_large_text();
      if (error.empty()) frame = std::move(writer).finish();
    } else {
      CallWriter writer(id, flags, name, text_of(argument(1)));
      if (writer.too_large()) error = too_large_text();
      if (error.empty()) error = add_members(argument(2), writer);
      if (error.empty()) frame = std::move(writer).finish();
    }
    if (!error.empty()) return refuse(error);
    // The members' getters may have run script that ended the channel.
    PageChannel& channel = page_channel();
    if (channel.failed) return refuse(kUnavailable);
    send_call(channel, id, done, std::move(frame));
  } catch (const std::bad_alloc&) {
    refuse("the web process ran out of memory for the call");
  }
}

bool is_local_page(WebKitFrame* frame) {
  if (!webkit_frame_is_main_frame(frame)) return false;
  const char* uri = webkit_frame_get_uri(frame);
  const std::string_view address = uri ? uri : "";
  return address == "app://localhost" || address.starts_with("app://localhost/");
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  // Subframes (asset:// previews, https pages) and any other document get no channel at all.
  if (!is_local_page(frame)) return;
  ask_for_channel(page);
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* caller = new FrameCaller{true};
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
