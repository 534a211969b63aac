#include "app/navigation_policy.hpp"

#include "app/shell_pattern.hpp"

namespace pelbrook {
namespace {

bool own_page(std::string_view uri) {
  return uri.starts_with("app://localhost/") || uri == "app://localhost" || uri == "about:blank";
}

// Run files come through asset://, or as the page's own blob: address when it
// read a large one over its channel.
bool may_embed(std::string_view uri) {
  return uri.starts_with("asset://localhost/") || uri.starts_with("blob:app://localhost/") ||
         uri.starts_with("https://");
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, NavigationStep step, bool user_gesture) {
  switch (step) {
    case NavigationStep::new_window:
      return matches_shell_open_pattern(uri) ? NavigationVerdict::open_externally : NavigationVerdict::refuse;
    case NavigationStep::main_frame_response:
      return own_page(uri) ? NavigationVerdict::load : NavigationVerdict::refuse;
    case NavigationStep::action:
      if (own_page(uri) || may_embed(uri)) return NavigationVerdict::load;
      // Anything else is no frame's to load: a link the user followed leaves
      // the program by the outside-link rule, a scripted one goes nowhere.
      if (user_gesture && matches_shell_open_pattern(uri)) return NavigationVerdict::open_externally;
      return NavigationVerdict::refuse;
  }
  return NavigationVerdict::refuse;
}

bool open_after_stopped_navigation(std::string_view uri) { return !own_page(uri) && matches_shell_open_pattern(uri); }

}  // namespace pelbrook
