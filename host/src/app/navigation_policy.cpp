#include "app/navigation_policy.hpp"

#include "app/shell_pattern.hpp"

namespace pelbrook {

NavigationVerdict judge_navigation(std::string_view uri, bool wants_new_window) {
  const bool own_page = uri.starts_with("app://localhost/") || uri == "app://localhost" || uri == "about:blank";
  if (own_page && !wants_new_window) return NavigationVerdict::load;
  if (matches_shell_open_pattern(uri)) return NavigationVerdict::open_externally;
  return NavigationVerdict::refuse;
}

}  // namespace pelbrook
