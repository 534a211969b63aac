#include <gtest/gtest.h>

#include "app/page_events.hpp"

namespace pelbrook {
namespace {

// One element of a batch: a written record goes as it is, a parsed value is
// written once, and a name that needs escapes gets them.
TEST(PageEventItem, WritesTheNameAndThePayloadOnce) {
  const std::pair<std::pair<std::string, WireJson>, std::string> cases[] = {
      {{"bridge_event", JsonText{R"({"request_id":1,"event":"t","data":{"z":1,"a":2}})"}},
       R"(["bridge_event",{"request_id":1,"event":"t","data":{"z":1,"a":2}}])"},
      {{"plugin:updater|progress", Json{{"b", 1}, {"a", "x"}}}, R"(["plugin:updater|progress",{"a":"x","b":1}])"},
      {{"say \"hi\"\n", Json("bad \xff")},
       R"(["say \"hi\"\n","bad )"
       "\xEF\xBF\xBD"
       R"("])"},
  };
  for (const auto& [event, item] : cases) EXPECT_EQ(page_event_item(event.first, event.second), item);
}

}  // namespace
}  // namespace pelbrook
