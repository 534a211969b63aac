#pragma once
// The commands the page in window "main" may call besides the native ones:
// 110 keys "plugin:<namespace>|<command>", each granted to the window
// labelled exactly "main", and only to a page the program serves itself.
#include <span>
#include <string_view>

namespace pelbrook {

struct CallOrigin {
  std::string_view window_label;
  bool local_page = false;  // the page came from the embedded front end
};

// Every granted key, in ascending order.
std::span<const std::string_view> granted_command_keys();

bool is_granted(std::string_view key, const CallOrigin& origin);

}  // namespace pelbrook
