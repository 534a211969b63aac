#pragma once
// One running program per data folder. The first start holds a lock file in
// the folder and listens on a local socket beside it; a later start finds the
// lock taken, sends its links (a JSON list of texts) over the socket and
// ends. No session bus is needed, so this works on a bare X server too.
// A later start that the desktop launched with an activation token (Wayland's
// XDG_ACTIVATION_TOKEN, X11's DESKTOP_STARTUP_ID) hands that over as well
// ({"links": […], "activation_token": "…"}): only with it may the running
// window come to the front, and the desktop's launch feedback end.
#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.hpp"

namespace pelbrook {

struct Handoff {
  std::vector<std::string> links;
  std::string activation_token;  // empty when the later start had none
};
using LinksHandler = std::function<void(Handoff handoff)>;
struct InstanceClaim;

class SingleInstance {
 public:
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts taking hand-offs from later starts; `handler` runs on the
  // listener's own thread, once per later start (with an empty list when it
  // brought no link).
  void listen(LinksHandler handler);

  const std::filesystem::path& socket_path() const { return socket_path_; }

 private:
  friend InstanceClaim claim_single_instance(const std::filesystem::path&, const std::vector<std::string>&);
  SingleInstance() = default;
  void serve();

  UniqueFd lock_;
  UniqueFd listener_;
  UniqueFd wake_;  // written to stop the listener thread
  std::filesystem::path socket_path_;
  LinksHandler handler_;
  std::thread thread_;
};

struct InstanceClaim {
  std::unique_ptr<SingleInstance> instance;  // set when this start is the one
  bool another_runs = false;                 // this start's links went (or should have gone) to it
  std::string problem;                       // why a hand-off or the listener failed, if it did
};

// `folder` is the data folder. Without a usable folder the program runs on
// its own (no instance, nothing handed off) and `problem` says why.
InstanceClaim claim_single_instance(const std::filesystem::path& folder, const std::vector<std::string>& links);

// Where the socket goes: in the folder, or, for a folder whose path is too
// long for a socket address, in $XDG_RUNTIME_DIR under a name derived from it.
std::filesystem::path instance_socket_path(const std::filesystem::path& folder);

}  // namespace pelbrook
