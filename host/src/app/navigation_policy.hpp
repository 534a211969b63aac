#pragma once
// What happens when a frame of the page tries to go somewhere. The program's
// own app:// pages load in the window. Embedded frames may show run files
// (asset://) and signed previews (https), and nothing else. New windows and
// top-level navigations away from the program follow the outside-link rule:
// web, mail and telephone links go to the system's default program, the rest
// is refused.
//
// WebKitGTK does not tell, when a navigation starts, whether it is for the
// main frame or an embedded one. So asset:// and https navigations start, and
// the main frame's are stopped at their response (`main_frame_response`),
// after which the window hands the address to the outside-link rule.
#include <string_view>

namespace pelbrook {

enum class NavigationVerdict { load, open_externally, refuse };

enum class NavigationStep {
  action,               // a frame, main or embedded, is about to load `uri`
  new_window,           // the page asks for a new window
  main_frame_response,  // the main frame's document arrived from `uri`
};

NavigationVerdict judge_navigation(std::string_view uri, NavigationStep step, bool user_gesture = false);

// After the main frame failed to leave the program's page for `uri`: whether
// to hand the address to the system's default program.
bool open_after_stopped_navigation(std::string_view uri);

}  // namespace pelbrook
