#include "app/plugins/deep_link/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "bridge/unicode_text.hpp"
#include "ipc/command_result.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// Each later start has this long to send its links, whatever others do.
constexpr auto kPeerDeadline = std::chrono::seconds(2);
constexpr std::size_t kMaxPeers = 16;
constexpr int kConnectAttempts = 100;  // the first start may still be setting up
constexpr auto kConnectPause = std::chrono::milliseconds(50);

bool fits_socket_address(const std::filesystem::path& path) {
  return path.native().size() < sizeof(sockaddr_un{}.sun_path);
}

sockaddr_un address_of(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

void set_timeout(int fd, int seconds) {
  timeval limit{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string receive_all(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < limit) {
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

constexpr std::size_t kMaxTokenBytes = 4096;

// A token is passed on as it came, so it must be plain printable text.
bool usable_token(std::string_view token) {
  return !token.empty() && token.size() <= kMaxTokenBytes &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// The token the desktop started this process with, if any.
std::string activation_token_from_environment() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value && usable_token(value)) return value;
  }
  return {};
}

// Sends the links and waits for the running program to confirm them.
std::expected<void, std::string> hand_off(const std::filesystem::path& socket_path,
                                          const std::vector<std::string>& links) {
  if (!fits_socket_address(socket_path)) return std::unexpected("no socket address for the running program");
  // A link that is not UTF-8 text cannot travel as JSON: it is refused, not
  // passed on changed.
  std::vector<std::string> sendable;
  for (const std::string& link : links) {
    if (is_valid_utf8(link)) sendable.push_back(link);
  }
  const std::string token = activation_token_from_environment();
  // Without a token the message stays the plain list every version takes.
  const std::string message =
      token.empty() ? Json(sendable).dump() : Json{{"links", sendable}, {"activation_token", token}}.dump();
  if (sendable.size() != links.size() && sendable.empty()) {
    return std::unexpected("the link is not valid UTF-8 text and was not handed over");
  }
  const sockaddr_un address = address_of(socket_path);
  int last_error = 0;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::unexpected(os_error_text(errno));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      set_timeout(fd.get(), 10);
      if (!send_all(fd.get(), message) || ::shutdown(fd.get(), SHUT_WR) != 0) {
        return std::unexpected(os_error_text(errno));
      }
      if (receive_all(fd.get(), 16) != "ok") return std::unexpected("the running program did not take the links");
      return {};
    }
    last_error = errno;
    std::this_thread::sleep_for(kConnectPause);
  }
  return std::unexpected(os_error_text(last_error));
}

// A whole message: a JSON list of texts, or an object with that list under
// "links" and a usable token under "activation_token"; nothing else.
std::optional<Handoff> parse_handoff(std::string_view message) {
  Json parsed = Json::parse(message, nullptr, false);
  Handoff handoff;
  const Json* list = &parsed;
  if (parsed.is_object()) {
    auto links = parsed.find("links");
    auto token = parsed.find("activation_token");
    if (links == parsed.end() || token == parsed.end() || !token->is_string() ||
        !usable_token(token->get_ref<const std::string&>())) {
      return std::nullopt;
    }
    handoff.activation_token = token->get<std::string>();
    list = &*links;
  }
  if (!list->is_array()) return std::nullopt;
  for (const Json& item : *list) {
    if (!item.is_string()) return std::nullopt;
    handoff.links.push_back(item.get<std::string>());
  }
  return handoff;
}

}  // namespace

std::filesystem::path instance_socket_path(const std::filesystem::path& folder) {
  std::filesystem::path inside = folder / "instance.sock";
  if (fits_socket_address(inside)) return inside;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return inside;  // too long: the claim reports it
  char name[40];
  std::snprintf(name, sizeof name, "pelbrook-%016zx.sock",
                std::hash<std::string>{}(folder.lexically_normal().string()));
  return std::filesystem::path(runtime) / name;
}

InstanceClaim claim_single_instance(const std::filesystem::path& folder, const std::vector<std::string>& links) {
  InstanceClaim claim;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path lock_path = folder / "instance.lock";
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) {
    claim.problem = concat("cannot open ", lock_path.string(), ": ", os_error_text(errno));
    return claim;
  }
  const std::filesystem::path socket_path = instance_socket_path(folder);
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    claim.another_runs = true;
    if (auto sent = hand_off(socket_path, links); !sent) claim.problem = sent.error();
    return claim;
  }

  auto instance = std::unique_ptr<SingleInstance>(new SingleInstance());
  instance->lock_ = std::move(lock);
  instance->socket_path_ = socket_path;
  if (!fits_socket_address(socket_path)) {
    claim.problem = concat("the data folder's path is too long for a socket: ", socket_path.string());
  } else {
    ::unlink(socket_path.c_str());  // left by a run that did not end cleanly; the lock says it is gone
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = address_of(socket_path);
    const mode_t previous = ::umask(0077);
    const bool bound =
        listener && ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (bound && ::listen(listener.get(), 8) == 0) {
      instance->listener_ = std::move(listener);
    } else {
      claim.problem = concat("cannot listen on ", socket_path.string(), ": ", os_error_text(errno));
    }
  }
  claim.instance = std::move(instance);
  return claim;
}

void SingleInstance::listen(LinksHandler handler) {
  if (!listener_ || thread_.joinable()) return;
  handler_ = std::move(handler);
  wake_.reset(::eventfd(0, EFD_CLOEXEC));
  thread_ = std::thread([this] { serve(); });
}

namespace {

// One later start talking to the listener: what it sent so far and until when
// it may take.
struct Peer {
  UniqueFd fd;
  std::string message;
  std::chrono::steady_clock::time_point deadline;
};

// Reads what is there without waiting. True when the peer is done: it ended
// its message (the message is complete), sent too much, or failed.
bool read_some(Peer& peer, bool& complete) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(peer.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (got == 0) {
      complete = true;
      return true;
    }
    if (got < 0) return true;
    peer.message.append(buffer, static_cast<std::size_t>(got));
    if (peer.message.size() > kMaxMessageBytes) return true;  // cut short: never taken
  }
}

}  // namespace

void SingleInstance::serve() {
  std::vector<Peer> peers;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // Connections past their deadline are dropped unanswered.
    std::erase_if(peers, [&](const Peer& peer) { return peer.deadline <= now; });
    int wait_ms = -1;
    for (const Peer& peer : peers) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(peer.deadline - now).count() + 1;
      wait_ms = wait_ms < 0 ? static_cast<int>(left) : std::min(wait_ms, static_cast<int>(left));
    }
    std::vector<pollfd> watched = {{wake_.get(), POLLIN, 0}, {listener_.get(), POLLIN, 0}};
    for (const Peer& peer : peers) watched.push_back({peer.fd.get(), POLLIN, 0});
    if (::poll(watched.data(), watched.size(), wait_ms) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents) return;  // the program ends: nothing holds it up

    std::vector<Peer> still;
    for (std::size_t n = 0; n < peers.size(); ++n) {
      Peer& peer = peers[n];
      bool complete = false;
      if (!watched[n + 2].revents || !read_some(peer, complete)) {
        still.push_back(std::move(peer));
        continue;
      }
      // Taken only when whole and well formed; only then is it confirmed.
      auto handoff = complete ? parse_handoff(peer.message) : std::nullopt;
      if (!handoff) continue;
      handler_(std::move(*handoff));
      send_all(peer.fd.get(), "ok");
    }
    peers = std::move(still);

    if (watched[1].revents) {
      UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      // Only the same user may hand links over.
      ucred credentials{};
      socklen_t length = sizeof credentials;
      if (fd && peers.size() < kMaxPeers &&
          ::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
          credentials.uid == ::getuid()) {
        set_timeout(fd.get(), 1);  // for the answer only; reads never wait
        peers.push_back({std::move(fd), {}, std::chrono::steady_clock::now() + kPeerDeadline});
      }
    }
  }
}

SingleInstance::~SingleInstance() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    (void)::write(wake_.get(), &one, sizeof one);
    thread_.join();
  }
  if (listener_) ::unlink(socket_path_.c_str());
}

}  // namespace pelbrook
