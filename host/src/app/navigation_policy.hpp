#pragma once
// What happens when the page tries to leave itself: its own app:// pages load
// in the window, links for a new window and outside addresses go to the
// system's default program when they are web, mail or telephone links, and
// everything else is refused.
#include <string_view>

namespace pelbrook {

enum class NavigationVerdict { load, open_externally, refuse };

NavigationVerdict judge_navigation(std::string_view uri, bool wants_new_window);

}  // namespace pelbrook
