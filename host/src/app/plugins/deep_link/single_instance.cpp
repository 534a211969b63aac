#include "app/plugins/deep_link/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipc/command_result.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kMaxMessageBytes = 64 * 1024;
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

// Sends the links and waits for the running program to confirm them.
std::expected<void, std::string> hand_off(const std::filesystem::path& socket_path,
                                          const std::vector<std::string>& links) {
  if (!fits_socket_address(socket_path)) return std::unexpected("no socket address for the running program");
  const sockaddr_un address = address_of(socket_path);
  int last_error = 0;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::unexpected(os_error_text(errno));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      set_timeout(fd.get(), 10);
      if (!send_all(fd.get(), Json(links).dump()) || ::shutdown(fd.get(), SHUT_WR) != 0) {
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

std::vector<std::string> parse_links(std::string_view message) {
  std::vector<std::string> links;
  Json parsed = Json::parse(message, nullptr, false);
  if (!parsed.is_array()) return links;
  for (const Json& item : parsed) {
    if (item.is_string()) links.push_back(item.get<std::string>());
  }
  return links;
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

void SingleInstance::serve() {
  for (;;) {
    pollfd watched[2] = {{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents) return;
    UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer) continue;
    // Only the same user may hand links over.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != ::getuid()) {
      continue;
    }
    set_timeout(peer.get(), 5);
    std::vector<std::string> links = parse_links(receive_all(peer.get(), kMaxMessageBytes));
    handler_(std::move(links));
    send_all(peer.get(), "ok");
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
