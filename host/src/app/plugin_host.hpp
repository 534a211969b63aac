#pragma once
// Where page calls named "plugin:<namespace>|<command>" go: the permission
// gate for the calling window, then the plugin that owns the command.
#include <memory>
#include <string>

#include "ipc/payload.hpp"
#include "ipc/reply.hpp"

namespace pelbrook {

struct PluginCall {
  std::string name;
  Payload payload;
  std::string window_label;
  bool local_page = false;  // from the program's own page, in the main frame
  std::unique_ptr<Reply> reply;
};

class PluginHost {
 public:
  virtual ~PluginHost() = default;
  // Always replies exactly once, possibly later and from another thread.
  virtual void invoke(PluginCall call) = 0;
};

std::string not_allowed_by_acl_text(std::string_view command);

}  // namespace pelbrook
