/*
 * Tables of addresses with expected outcomes for the decisions about links: `judge_navigation`
 * says whether a navigation loads, is refused or opens externally, and
 * `matches_shell_open_pattern` says which addresses may be opened outside. The same address can
 * get different verdicts at different steps, so step and gesture are part of each navigation case.
 */
#include "app/navigation_policy.hpp"

#include <gtest/gtest.h>

#include "app/shell_pattern.hpp"

namespace pelbrook {
namespace {

TEST(NavigationPolicy, FramesMayShowRunFilesAndPreviewsButOnlyTheOwnPageStaysOnTop) {
  using V = NavigationVerdict;
  using S = NavigationStep;
  const std::tuple<const char*, S, bool, V> cases[] = {
      {"app://localhost/", S::action, false, V::load},
      {"app://localhost/jobs/1", S::action, false, V::load},
      // Embedded run documents and signed previews load in their frame ...
      {"asset://localhost/%2Fhome%2Fana%2Frun.pdf", S::action, false, V::load},
      {"https://cloud.example/preview?sig=1", S::action, false, V::load},
      {"blob:app://localhost/2f6a0c1e-5b7d-4c1a-9e8f-0a1b2c3d4e5f", S::action, false, V::load},
      // ... but no blob of another origin ...
      {"blob:https://evil.example/2f6a0c1e-5b7d-4c1a-9e8f-0a1b2c3d4e5f", S::action, true, V::refuse},
      {"blob:null/2f6a0c1e-5b7d-4c1a-9e8f-0a1b2c3d4e5f", S::action, false, V::refuse},
      // ... and in the main frame they are stopped once their document arrives.
      {"asset://localhost/%2Fhome%2Fana%2Frun.pdf", S::main_frame_response, false, V::refuse},
      {"https://cloud.example/preview?sig=1", S::main_frame_response, false, V::refuse},
      {"blob:app://localhost/2f6a0c1e-5b7d-4c1a-9e8f-0a1b2c3d4e5f", S::main_frame_response, false, V::refuse},
      {"blob:app://localhost/2f6a0c1e-5b7d-4c1a-9e8f-0a1b2c3d4e5f", S::new_window, true, V::refuse},
      {"app://localhost/", S::main_frame_response, false, V::load},
      // Nothing else loads in any frame; followed links leave by the outside-link rule.
      {"http://example.com/job", S::action, true, V::open_externally},
      {"http://example.com/job", S::action, false, V::refuse},
      {"mailto:ana@example.com", S::action, true, V::open_externally},
      {"file:///etc/passwd", S::action, true, V::refuse},
      {"app://evil.example/", S::action, true, V::refuse},
      {"javascript:alert(1)", S::action, true, V::refuse},
      // New windows: never a second window of the program.
      {"app://localhost/", S::new_window, true, V::refuse},
      {"https://example.com/job", S::new_window, false, V::open_externally},
      {"tel:5551234", S::new_window, true, V::open_externally},
      {"asset://localhost/%2Ftmp%2Fx.pdf", S::new_window, true, V::refuse},
  };
  for (const auto& [uri, step, gesture, verdict] : cases) {
    // The call takes no frame argument, so at `action` an `asset:` address has to load whichever
    // frame asked; `main_frame_response` is the step that stops it at the top level.
    EXPECT_EQ(judge_navigation(uri, step, gesture), verdict) << uri << " step " << static_cast<int>(step);
  }
}

TEST(NavigationPolicy, AStoppedTopLevelNavigationLeavesByTheOutsideLinkRule) {
  // A web link stopped at the top level is passed on outside, while the `asset:` and `app:`
  // addresses are just dropped.
  EXPECT_TRUE(open_after_stopped_navigation("https://example.com/job"));
  EXPECT_FALSE(open_after_stopped_navigation("asset://localhost/%2Ftmp%2Fx.pdf"));
  EXPECT_FALSE(open_after_stopped_navigation("app://localhost/"));
}

TEST(ShellPattern, AdmitsMailPhoneAndWebLinksOnly) {
  for (const char* yes : {"https://a.example", "http://x.y/z", "mailto:a@b", "tel:123"}) {
    EXPECT_TRUE(matches_shell_open_pattern(yes)) << yes;
  }
  // Near misses: schemes with nothing after them, leading or inner white space, escaped control
  // characters such as `%0A` and `%00`, an upper-case scheme and an unclosed IPv6 bracket.
  for (const char* no : {"/home/ana/file.pdf", "file:///tmp/x", "https://", "ftp://a.b", "mailto:", "smb://host/x",
                         " https://a.example", "https://a.example/x y", "https://a.example/\tx",
                         "mailto:a@b\nBcc: all@corp.example", "mailto:a@b?body=x%0ABcc:%20all@corp.example", "tel:1%00",
                         "HTTPS://a.example", "https://[::1", "https://_:x@/path"}) {
    EXPECT_FALSE(matches_shell_open_pattern(no)) << no;
  }
}

TEST(ShellPattern, ALongLinkIsRefusedWithoutExhaustingTheStack) {
  // Once a crash: a backtracking pattern over a 100 KB address.
  EXPECT_FALSE(matches_shell_open_pattern("https://a.example/" + std::string(100 * 1024, 'a')));
  const std::string longest = "https://a.example/" + std::string(kMaxOutsideLinkBytes - 18, 'a');
  EXPECT_TRUE(matches_shell_open_pattern(longest));
  EXPECT_FALSE(matches_shell_open_pattern(longest + "a"));
}

}  // namespace
}  // namespace pelbrook
