#include "app/channel/page_calls.hpp"

#include <gio/gunixfdlist.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "app/channel/channel_server.hpp"
#include "platform/folders.hpp"

namespace pelbrook {
namespace {

constexpr char kChannelMessage[] = "pelbrook.channel";

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (std::strcmp(webkit_user_message_get_name(message), kChannelMessage) != 0) return FALSE;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    webkit_user_message_send_reply(message, webkit_user_message_new(kChannelMessage, nullptr));
    return TRUE;
  }
  // Large buffers: a 16 MiB call or reply crosses in fewer, larger steps.
  for (int end : ends) {
    const int size = 4 << 20;
    (void)::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    (void)::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  GUnixFDList* fds = g_unix_fd_list_new();
  g_unix_fd_list_append(fds, ends[1], nullptr);  // takes a copy
  ::close(ends[1]);
  webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list(kChannelMessage, nullptr, fds));
  g_object_unref(fds);
  serve_page_channel(ends[0], *static_cast<CallRouter*>(data));
  return TRUE;
}

}  // namespace

void load_page_extension(WebKitWebContext* context) {
  // Without the program's own folder there is no extension, and the page
  // finds no channel: every call then fails as "desktop host unavailable".
  const auto program_dir = executable_dir();
  if (!program_dir) return;
  const std::string folder = (*program_dir / "web-extensions").string();
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
}

void install_page_calls(WebKitWebView* view, CallRouter& router) {
  g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), &router);
}

}  // namespace pelbrook
