#include "app/navigation_policy.hpp"

#include <gtest/gtest.h>

#include "app/shell_pattern.hpp"

namespace pelbrook {
namespace {

TEST(NavigationPolicy, OnlyTheOwnPageLoadsInTheWindow) {
  using V = NavigationVerdict;
  const std::tuple<const char*, bool, V> cases[] = {
      {"app://localhost/", false, V::load},
      {"app://localhost/jobs/1", false, V::load},
      {"app://localhost/", true, V::refuse},  // no second window, ever
      {"https://example.com/job", false, V::open_externally},
      {"https://example.com/job", true, V::open_externally},
      {"mailto:ana@example.com", true, V::open_externally},
      {"tel:5551234", false, V::open_externally},
      {"file:///etc/passwd", true, V::refuse},
      {"app://evil.example/", false, V::refuse},
      {"javascript:alert(1)", true, V::refuse},
  };
  for (const auto& [uri, new_window, verdict] : cases) {
    EXPECT_EQ(judge_navigation(uri, new_window), verdict) << uri;
  }
}

TEST(ShellPattern, AdmitsMailPhoneAndWebLinksOnly) {
  for (const char* yes : {"https://a.example", "http://x.y/z", "mailto:a@b", "tel:123"}) {
    EXPECT_TRUE(matches_shell_open_pattern(yes)) << yes;
  }
  for (const char* no : {"/home/ana/file.pdf", "file:///tmp/x", "https://", "ftp://a.b", "mailto:", "smb://host/x",
                         " https://a.example"}) {
    EXPECT_FALSE(matches_shell_open_pattern(no)) << no;
  }
}

}  // namespace
}  // namespace pelbrook
